#include "desk/updates/update_http.hpp"

#include <QNetworkReply>
#include <QTimer>

#include "base/code_host.hpp"
#include "base/strings.hpp"

namespace talvine::desk {
namespace {

constexpr std::chrono::seconds kSilenceLimit{20};
constexpr int kMaxRedirects = 5;
constexpr int kRedirectStatuses[] = {301, 302, 303, 307, 308};
constexpr int kDefaultProxyPort = 1080;

QString proxyVariable(const QString& name) {
    const QString value = qEnvironmentVariable(qPrintable(name));
    return (value.isEmpty() ? qEnvironmentVariable(qPrintable(name.toUpper())) : value).trimmed();
}

bool bypassesProxy(const QString& host) {
    return std::ranges::any_of(proxyVariable("no_proxy").split(','), [&](QString entry) {
        entry = entry.trimmed().toLower();
        if (entry.startsWith('.')) entry.remove(0, 1);
        return entry == "*" || host == entry || host.endsWith('.' + entry);
    });
}

}  // namespace

QNetworkProxy configureUpdateProxy(const QUrl& url) {
    const QString setting = proxyVariable(url.scheme() + "_proxy");
    const QUrl proxy(setting.contains("://") ? setting : "http://" + setting);
    if (proxy.host().isEmpty() || bypassesProxy(url.host())) return QNetworkProxy::NoProxy;
    return {QNetworkProxy::HttpProxy, proxy.host(),
            static_cast<quint16>(proxy.port(kDefaultProxyPort)), proxy.userName(),
            proxy.password()};
}

QStringList releaseAssetHosts() {
    return {kCodeHost.assets.begin(), kCodeHost.assets.end()};
}

// The reply's read buffer stays unlimited: with a limit, Qt's HTTP/1 client can leave the last
// pieces of a body unread when the server hangs up right after them while the buffer is full, and
// the reply then neither ends nor fails. Each piece is written out as soon as it is read, so what
// is held is only what arrived while the interface thread was busy.
UpdateResponse::UpdateResponse(QNetworkReply* reply) : reply_(reply) {}

UpdateResponse::~UpdateResponse() {
    if (!reply_) return;
    reply_->abort();
    reply_->deleteLater();
}

int UpdateResponse::status() const {
    return reply_ ? reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

QByteArray UpdateResponse::header(const QByteArray& name) const {
    return reply_ ? reply_->rawHeader(name) : QByteArray();
}

Task<bool> UpdateResponse::activity() {
    const Completion<bool> heard;
    QTimer silence;
    silence.callOnTimeout(std::bind_front(&Completion<bool>::complete, heard, false));
    silence.start(kSilenceLimit);

    const auto hear = [heard] { heard.complete(true); };
    QObject::connect(reply_, &QNetworkReply::metaDataChanged, &silence, hear);
    QObject::connect(reply_, &QNetworkReply::readyRead, &silence, hear);
    QObject::connect(reply_, &QNetworkReply::finished, &silence, hear);
    QObject::connect(reply_, &QObject::destroyed, &silence, hear);
    co_return co_await heard.wait();
}

Task<UpdateResult<>> UpdateResponse::awaitHead() {
    while (status() == 0) {
        if (!reply_ || reply_->isFinished()) co_return fail(UpdateProblem::network);
        const bool heard = co_await activity();
        if (!heard) co_return fail(UpdateProblem::network);
    }
    co_return {};
}

Task<UpdateResult<QByteArray>> UpdateResponse::next() {
    while (reply_ && reply_->error() == QNetworkReply::NoError) {
        if (reply_->bytesAvailable() > 0) co_return reply_->readAll();
        if (reply_->isFinished()) co_return QByteArray();
        const bool heard = co_await activity();
        if (!heard) break;
    }
    co_return fail(UpdateProblem::network);
}

Task<UpdateResult<std::shared_ptr<UpdateResponse>>> UpdateHttpClient::get(QUrl url,
                                                                          QByteArray accept,
                                                                          RedirectRule rule) {
    const auto keepAlive = shared_from_this();
    for (int followed = 0; !closed_; ++followed) {
        std::shared_ptr<UpdateResponse> response = send(url, accept);
        CO_CHECK(co_await response->awaitHead());
        if (!is_one_of(response->status(), kRedirectStatuses)) co_return std::move(response);

        const QByteArray location = response->header("Location");
        if (location.isEmpty()) co_return fail(rule.withoutLocation);
        url = url.resolved(QUrl::fromEncoded(location));
        if (followed == kMaxRedirects || !isPlainHttps(url) || !rule.hosts.contains(url.host())) {
            co_return fail(rule.refused);
        }
    }
    co_return fail(UpdateProblem::network);
}

std::shared_ptr<UpdateResponse> UpdateHttpClient::send(const QUrl& url, const QByteArray& accept) {
    // A manager keeps a connection that never came about, and would queue every retry behind it.
    network_ = std::make_unique<QNetworkAccessManager>();
    network_->setProxy(configureUpdateProxy(url));

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Accept", accept);
    // Sizes and hashes are those of the published bytes, so nothing may be inflated on the way.
    request.setRawHeader("Accept-Encoding", "identity");
    return std::make_shared<UpdateResponse>(network_->get(request));
}

void UpdateHttpClient::close() {
    closed_ = true;
    // The replies are its children.
    network_.reset();
}

std::shared_ptr<UpdateHttpClient> createUpdateHttpClient() {
    return std::make_shared<UpdateHttpClient>();
}

}  // namespace talvine::desk
