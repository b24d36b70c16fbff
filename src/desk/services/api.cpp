/*
 * Talks to a handwriting engine over HTTP: it adds the bearer token to requests, sends them
 * through one client and turns the replies into JSON, page packets or failures. Requests pass
 * through checked, which makes a failure of a bad status, and large replies are parsed in the
 * background. A task is submitted, followed with status and fetched with result or preview.
 * Cancelling asks the engine first and then polls until the task has ended. The reported
 * capabilities decide whether the client may choose a task's id and cancel it.
 */
#include "desk/services/api.hpp"

#include <QDeadlineTimer>

#include "desk/models/json_reading.hpp"
#include "platform/random.hpp"

namespace talvine::desk {
namespace {

using namespace std::chrono_literals;

constexpr auto kCancelConfirmationLimit = 120s;
constexpr auto kCancelPollInterval = 150ms;

// Percent-encoding keeps the id within one path segment: a/b becomes a%2Fb, so a /cancel or
// /result added behind it still belongs to that id.
QString taskPath(const QString& id) {
    return "/api/generate_handwriting/task/" + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

/// The failure that an error reply describes; itself an error when its members have wrong types.
Outcome<Failure> describedFailure(const HttpResponse& response) {
    const QString status = QString::number(response.status);
    Failure described{Failure::Kind::Api, "HTTP " + status};
    described.statusCode = response.status;
    const auto body = parseJsonObject(textView(response.body));
    // A body that is not a JSON object, such as an HTML page, leaves the message at "HTTP 502"
    // with the status code set. An object with none of the message members gives the bare "502".
    if (!body) return described;

    const json::Ordered& message = firstMember(*body, {"message", "error", "detail"});
    described.message = message.is_null() ? status : textForm(message);
    described.code = TRY(optionalText(*body, {"code", "error_code"}));
    if (!json::member(*body, "estimated_wait_seconds").is_null()) {
        described.estimatedWaitSeconds = TRY(requiredInteger(*body, "estimated_wait_seconds"));
    }
    return described;
}

/// Awaits a reply that must be a JSON object. It may hold whole pictures, hence the other thread.
Task<Outcome<json::Ordered>> objectOf(Task<Outcome<HttpResponse>> reply) {
    CO_TRY(const HttpResponse response, co_await reply);
    auto parse = [body = response.body] { return parseJsonObject(textView(body)); };
    co_return co_await inBackground(parse);
}

// Accepts three shapes, tried in this order: layers, ink_layers paired with images, and images
// alone. The first two give JSON text, the last gives decoded image bytes. What counts is that the
// member is a list, so an empty layers list yields no packets and images is not consulted.
Outcome<QByteArrayList> packetsOf(const json::Ordered& result) {
    const json::Ordered& layers = json::member(result, "layers");
    const json::Ordered& inks = json::member(result, "ink_layers");
    const json::Ordered& images = json::member(result, "images");
    QByteArrayList packets;
    if (layers.is_array()) {
        for (const json::Ordered& layer : layers) {
            packets.append(toQByteArray(json::dump(layer)));
        }
    } else if (inks.is_array()) {
        // Paper and ink are paired by index, so three ink layers with two images fail here instead
        // of being indexed past the shorter list.
        if (!images.is_array() || images.size() != inks.size()) {
            return failure(Failure::Kind::Api, "Invalid ink layers");
        }
        for (std::size_t index = 0; index < inks.size(); ++index) {
            const json::Ordered packet = {{"paper", images[index]}, {"ink", inks[index]}};
            packets.append(toQByteArray(json::dump(packet)));
        }
    } else {
        if (!images.is_array()) return typeError("images", "a list");
        for (const json::Ordered& image : images) {
            packets.append(TRY(base64Bytes(image, "images")));
        }
    }
    return packets;
}

Outcome<PreviewPackets> pagePackets(const HttpResponse& response) {
    // A reply that is not JSON is taken whole as a single page, with morePages left false.
    if (!response.headers.value("content-type").contains("json")) {
        return PreviewPackets{{response.body}};
    }
    const json::Ordered result = TRY(parseJsonObject(textView(response.body)));
    return PreviewPackets{TRY(packetsOf(result)),
                          json::as_bool(json::member(result, "more_pages")).value_or(false)};
}

}  // namespace

HandwritingApi::HandwritingApi(QString baseUrl, QString accessToken,
                               std::shared_ptr<HttpClient> client)
    : baseUrl_(std::move(baseUrl)),
      accessToken_(std::move(accessToken)),
      client_(client ? std::move(client) : makeHttpClient(ProxyUse::System)) {}

// An engine that reports submission ids but no cancellation gets neither: createTaskId then
// returns nothing, and submit takes whatever id the engine assigns.
void HandwritingApi::configureCapabilities(EngineCapabilities reported) {
    capabilities_ = reported;
    // The client's own id is only good for cancelling a submission that is still under way.
    capabilities_.taskSubmissionId &= capabilities_.taskCancellation;
}

Fields HandwritingApi::headers() const {
    if (accessToken_.isEmpty()) return {};
    return {{"Authorization", "Bearer " + accessToken_}};
}

QUrl HandwritingApi::uri(const QString& path) const {
    return QUrl(baseUrl_ + path);
}

HttpRequest HandwritingApi::request(QByteArray method, const QString& path) const {
    return {std::move(method), uri(path), headers()};
}

// The object must be owned by a shared_ptr, or shared_from_this throws. self keeps it, and with it
// client_, for as long as the reply is awaited.
Task<Outcome<HttpResponse>> HandwritingApi::checked(HttpRequest request) {
    const auto self = shared_from_this();
    auto reply = client_->send(std::move(request));
    CO_TRY(HttpResponse response, co_await reply);
    if (response.status >= 200 && response.status <= 299) co_return response;
    // If the error body has members of the wrong type, that type error is returned in place of the
    // description, so a bad status still ends in a failure.
    CO_TRY(Failure described, describedFailure(response));
    co_return fail(std::move(described));
}

Task<Outcome<json::Ordered>> HandwritingApi::getJson(QString path) {
    auto reply = checked(request("GET", path));
    CO_TRY(const HttpResponse response, co_await reply);
    co_return parseJson(textView(response.body));
}

// This is no coroutine: the body is written out before the call returns, so the caller's object
// need not outlive it.
Task<Outcome<HttpResponse>> HandwritingApi::postJson(QString path, const json::Ordered& body) {
    HttpRequest post = request("POST", path);
    post.headers.set("Content-Type", "application/json");
    post.body = toQByteArray(json::dump(body));
    return checked(std::move(post));
}

Task<Outcome<HttpResponse>> HandwritingApi::multipart(QString path, GenerationRequest form,
                                                      std::optional<QString> taskId) {
    HttpRequest post = request("POST", path);
    if (taskId) post.headers.set("X-Talvine-Task-Id", *taskId);
    post.form = std::move(form);
    return checked(std::move(post));
}

Task<Outcome<json::Ordered>> HandwritingApi::versionReply() {
    return getJson("/api/version");
}

Task<Outcome<json::Ordered>> HandwritingApi::fontsReply() {
    return getJson("/api/fonts_info");
}

std::optional<QString> HandwritingApi::createTaskId() const {
    if (!capabilities_.taskSubmissionId) return std::nullopt;
    return QString::fromStdString(platform::random_uuid().hyphenated());
}

// Later status and cancel calls use the returned id. If "a" was sent and "b" comes back, the
// submission fails, because polling "b" could follow a different task.
Outcome<QString> HandwritingApi::acceptedTaskId(const json::Ordered& reply,
                                                const std::optional<QString>& sent) {
    const auto id = asText(json::member(reply, "task_id"));
    if (!id) return failure(Failure::Kind::Api, "Missing task_id");
    if (sent && *sent != *id) return failure(Failure::Kind::Api, "Task identity mismatch");
    return *id;
}

Task<Outcome<QString>> HandwritingApi::submit(GenerationRequest request,
                                              std::optional<QString> taskId) {
    // The request is moved but taskId is copied, since it is compared with the reply afterwards.
    auto sent = objectOf(multipart("/api/generate_handwriting", std::move(request), taskId));
    CO_TRY(const json::Ordered reply, co_await sent);
    co_return acceptedTaskId(reply, taskId);
}

Task<Outcome<json::Ordered>> HandwritingApi::status(QString id) {
    return objectOf(checked(request("GET", taskPath(id))));
}

Task<Outcome<HttpResponse>> HandwritingApi::result(QString id) {
    return checked(request("GET", taskPath(id) + "/result"));
}

Task<Outcome<PreviewPackets>> HandwritingApi::preview(QString id) {
    CO_TRY(const HttpResponse response, co_await result(id));
    auto split = [response] { return pagePackets(response); };
    co_return co_await inBackground(split);
}

Task<Outcome<>> HandwritingApi::requestCancel(QString id) {
    auto reply = checked(request("POST", taskPath(id) + "/cancel"));
    CO_CHECK(co_await reply);
    co_return {};
}

Task<Outcome<>> HandwritingApi::cancelTask(QString id) {
    if (!supportsCancel()) co_return failure(Failure::Kind::State, "Cancellation unavailable");
    // waitForTaskExit is called after a suspension, so the object must still exist then.
    const auto self = shared_from_this();
    CO_CHECK(co_await requestCancel(id));
    co_return co_await waitForTaskExit(id);
}

// Asks at least once and looks at the phase before the deadline, so a task found ended is a
// success even after 120 seconds. A reply without a recognised phase keeps the loop going, while a
// failed status request ends it with that failure.
Task<Outcome<>> HandwritingApi::waitForTaskExit(QString id) {
    const auto self = shared_from_this();
    const QDeadlineTimer deadline(kCancelConfirmationLimit);
    while (true) {
        CO_TRY(const json::Ordered reply, co_await status(id));
        const auto phase = EngineTask::phaseOf(reply);
        if (phase && isTerminal(*phase)) co_return {};
        if (deadline.hasExpired()) {
            co_return failure(Failure::Kind::Timeout, "Task cancellation has not been confirmed");
        }
        co_await delay(kCancelPollInterval);
    }
}

Task<Outcome<>> HandwritingApi::cancelAll() {
    co_return {};
}

Task<Outcome<json::Ordered>> HandwritingApi::pdfPage(Upload pdf, int pageIndex, QString mode) {
    const Fields fields{{"pageIndex", QString::number(pageIndex)}, {"mode", std::move(mode)}};
    return objectOf(multipart("/api/pdfpageprocess", {fields, {{"file", std::move(pdf)}}}));
}

Task<Outcome<json::Ordered>> HandwritingApi::importFile(QString path, Upload file) {
    return objectOf(multipart(std::move(path), {{}, {{"file", std::move(file)}}}));
}

Task<Outcome<std::optional<QByteArray>>> HandwritingApi::readPaperExif(Upload) {
    co_return std::nullopt;
}

// Closes the client itself, so anyone else who holds the client given to the constructor is
// affected too.
void HandwritingApi::close() {
    client_->close();
}

}  // namespace talvine::desk
