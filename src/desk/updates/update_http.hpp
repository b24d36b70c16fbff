#pragma once

// HTTPS for updates: streamed, with every wait bounded, and with redirects followed by hand.

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>

#include <memory>

#include "desk/async/async.hpp"
#include "desk/updates/update_model.hpp"

namespace talvine::desk {

/// The proxy that https_proxy, http_proxy and no_proxy, in either case, choose for an address.
QNetworkProxy configureUpdateProxy(const QUrl& url);

/// A response whose body is read piece by piece. Dropping it drops the rest of the body.
class UpdateResponse {
public:
    explicit UpdateResponse(QNetworkReply* reply);
    UpdateResponse(const UpdateResponse&) = delete;
    ~UpdateResponse();

    /// Zero until the head has arrived.
    int status() const;
    QByteArray header(const QByteArray& name) const;

    Task<UpdateResult<>> awaitHead();
    /// The next piece of the body, or an empty one at its end.
    Task<UpdateResult<QByteArray>> next();

private:
    /// Yields false when the server stays silent for too long.
    Task<bool> activity();

    QPointer<QNetworkReply> reply_;
};

/// Where a request may be redirected, and what it is called when the server oversteps that.
struct RedirectRule {
    QStringList hosts;
    UpdateProblem withoutLocation;
    UpdateProblem refused;
};

/// The hosts to which the code host redirects downloads.
QStringList releaseAssetHosts();

/// Serves one request at a time: a new one ends the one before.
class UpdateHttpClient : public std::enable_shared_from_this<UpdateHttpClient> {
public:
    /// The first response that is not a redirect, whatever its status.
    Task<UpdateResult<std::shared_ptr<UpdateResponse>>> get(QUrl url, QByteArray accept,
                                                            RedirectRule rule);

    /// Fails the requests under way, and all later ones.
    void close();

private:
    std::shared_ptr<UpdateResponse> send(const QUrl& url, const QByteArray& accept);

    std::unique_ptr<QNetworkAccessManager> network_;
    bool closed_ = false;
};

std::shared_ptr<UpdateHttpClient> createUpdateHttpClient();

}  // namespace talvine::desk
