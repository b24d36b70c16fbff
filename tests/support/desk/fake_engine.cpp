/*
 * Plays the engine's side of the HTTP interface from a table of handlers by route. `send` records
 * each request, waits while its route is held and then runs the handler; the handlers share the
 * last form and the cancelled mark, so a result fits the generation request before it. Tests steer
 * it by replacing handlers, by holding and releasing routes or by closing it.
 */
#include "support/desk/fake_engine.hpp"

#include <QBuffer>
#include <QImage>

#include "desk/models/convert.hpp"

namespace talvine::test {
namespace {

using desk::HttpRequest;
using desk::HttpResponse;

QByteArray filledPng(int width, int height, const QColor& color) {
    // The format needs an alpha channel, because the ink layer is filled with transparency.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QBuffer png;
    image.save(&png, "PNG");
    return png.data();
}

// A path that ends in `task/task-1` has the id as its last word, so the word before it is tested
// first.
QString routeOf(const HttpRequest& request) {
    const QString path = request.url.path();
    return path.section('/', -2, -2) == "task" ? "status" : path.section('/', -1);
}

// Neither string is escaped, so they must not contain quotes or backslashes.
HttpResponse textMember(const QString& key, const QString& value) {
    return jsonReply(QString(R"({"%1":"%2"})").arg(key, value).toStdString());
}

}  // namespace

HttpResponse jsonReply(std::string_view json, int status) {
    return {status, {{"content-type", "application/json"}}, desk::toQByteArray(json)};
}

QByteArray blankPng(int width, int height) {
    return filledPng(width, height, Qt::white);
}

QByteArray pagePacket(const QString& fineKey) {
    // The object stays open until the last line, so that the `fine` member can still be added.
    QByteArray packet = R"({"paper":")" + blankPng(60, 80).toBase64() + R"(","ink":")" +
                        filledPng(60, 80, Qt::transparent).toBase64() + '"';
    if (!fineKey.isEmpty()) {
        packet += R"(,"fine":{"key":")" + fineKey.toUtf8() + R"(","atlas":")" +
                  blankPng(20, 10).toBase64() +
                  R"(","glyphs":[[1,10,10,10,10,0,0,20],[2,30,10,10,10,10,0,20]]})";
    }
    return packet + '}';
}

FakeEngine::FakeEngine() {
    answer("fonts_info", R"(["first.ttf","second.ttf"])");
    answer("version", R"({"version":"1.0.0","capabilities":{"task_cancellation":true,
        "task_submission_id":true,"export_blur":true,"preview_page":true,"fine_edit":true,
        "local_fonts":true}})");
    on("generate_handwriting", [](const HttpRequest& request) {
        return textMember("task_id", request.headers.find("X-Talvine-Task-Id").value_or("task-1"));
    });
    // Reads the members at each call, so a test can change `taskStatus` midway; a cancellation
    // outranks it. The handlers keep `this`, so the engine must stay where it was built.
    on("status", [this](const HttpRequest&) {
        return textMember("task_status", cancelled_ ? "cancelled" : taskStatus);
    });
    on("result", [this](const HttpRequest&) { return result(); });
    on("cancel", [this](const HttpRequest&) {
        cancelled_ = true;
        return jsonReply("{}");
    });
}

HttpResponse FakeEngine::result() const {
    const desk::Fields& fields = lastForm_.fields;
    // Without a preview the form asks for a file, of which only the leading bytes are given.
    if (fields.value("preview") != "true") {
        return {200, {}, fields.value("pdf_save") == "true" ? "%PDF" : "PK"};
    }
    const QString fineKey = fields.contains("fine_edit") ? QString(64, 'a') : QString();
    // A request for a single page gets one packet, whatever `pageCount` says.
    const QByteArrayList packets(fields.contains("preview_page") ? 1 : pageCount,
                                 pagePacket(fineKey));
    return jsonReply(R"({"layers":[)" + packets.join(',').toStdString() + "]}");
}

void FakeEngine::answer(const QString& route, std::string_view json, int status) {
    on(route, [reply = jsonReply(json, status)](const HttpRequest&) { return reply; });
}

void FakeEngine::release(const QString& route) {
    // The entry leaves the map before the waiting request resumes, so later requests are no longer
    // held. A route that is not held is ignored.
    if (const auto held = holds_.extract(route)) held.mapped().complete();
}

std::vector<HttpRequest> FakeEngine::requests(const QString& route) const {
    std::vector<HttpRequest> matching = requests_;
    std::erase_if(matching, [&](const HttpRequest& request) { return routeOf(request) != route; });
    return matching;
}

desk::Task<desk::Outcome<HttpResponse>> FakeEngine::send(HttpRequest request) {
    const QString route = routeOf(request);
    // Recorded before the first wait, so a test can already see a request that is being held.
    requests_.push_back(request);
    if (route == "generate_handwriting") {
        lastForm_ = request.form.value();
        // A new generation starts uncancelled, even if the previous one was cancelled.
        cancelled_ = false;
    }
    co_await desk::delay(std::chrono::milliseconds::zero());
    if (holds_.contains(route)) co_await holds_[route].wait();
    // Tested after the waits, so a request that was held when the engine closed fails too. The
    // handler is also looked up only now, so one replaced during the hold takes effect.
    if (closed_) co_return desk::failure(desk::Failure::Kind::Io, "Connection closed");
    if (!handlers_.contains(route)) co_return jsonReply(R"({"message":"no such route"})", 404);
    co_return handlers_[route](request);
}

void FakeEngine::close() {
    // Set before the held requests are resumed, or they would go on to their handlers.
    closed_ = true;
    for (const auto& [route, held] : holds_) {
        held.complete();
    }
}

}  // namespace talvine::test
