/*
 * Sends HTTP requests through one Qt network manager and turns what comes back into a response or
 * a failure. Sending starts the request and hands one shared outcome to two callbacks, one for the
 * finished reply and one for the time limit. The reply object is the context of both, so neither
 * runs after it is gone. Closing aborts what is under way and drops the manager; a null manager is
 * the mark of a closed client, and later requests fail at once.
 */
#include "desk/services/http_client.hpp"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTimer>

#include "platform/random.hpp"

namespace talvine::desk {
namespace {

/// A name as browsers write it inside a part's header, which it then cannot break out of.
QByteArray quotedName(const QString& name) {
    // Leaves the percent sign itself alone: a"b becomes "a%22b", while a%b stays "a%b".
    return '"' + name.toUtf8().replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A") + '"';
}

// Fields come before uploads. With boundary B, a field t holding hi gives --B, the disposition
// line, a blank line and hi, each ended by CRLF; the closing --B-- follows the last part. A form
// without parts is just that closing line.
QByteArray multipartBody(const GenerationRequest& form, const QByteArray& boundary) {
    QByteArray body;
    const auto addPart = [&](const QString& name, const QByteArray& more, const QByteArray& bytes) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=" + quotedName(name);
        body.append(more).append("\r\n\r\n").append(bytes).append("\r\n");
    };
    for (const auto& [name, text] : form.fields) {
        addPart(name, {}, text.toUtf8());
    }
    for (const auto& [name, file] : form.uploads) {
        addPart(
            name,
            "; filename=" + quotedName(file.name()) + "\r\nContent-Type: application/octet-stream",
            file.bytes());
    }
    return body.append("--" + boundary + "--\r\n");
}

/// Qt also calls an error status an error; those replies are complete, and their body is wanted.
bool isComplete(const QNetworkReply& reply) {
    // Qt numbers connection and proxy errors below ContentAccessDenied, and errors about content
    // or from the server from there on. A refused or aborted connection is therefore broken, while
    // a 404 is complete.
    const bool broken = reply.error() != QNetworkReply::NoError &&
                        reply.error() < QNetworkReply::ContentAccessDenied;
    // Errors of other kinds, such as an unknown protocol, pass the test above but carry no HTTP
    // status.
    return !broken && reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

Outcome<HttpResponse> responseOf(QNetworkReply& reply) {
    if (!isComplete(reply)) return failure(Failure::Kind::Io, reply.errorString());
    HttpResponse response;
    response.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    for (const auto& [name, value] : reply.rawHeaderPairs()) {
        response.headers.set(QString::fromLatin1(name).toLower(), QString::fromLatin1(value));
    }
    response.body = reply.readAll();
    return response;
}

class NetworkClient : public HttpClient {
public:
    explicit NetworkClient(ProxyUse proxy) : network_(new QNetworkAccessManager) {
        if (proxy == ProxyUse::None) network_->setProxy(QNetworkProxy::NoProxy);
        // A redirect carries the token along, so it must not lead to another server.
        network_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    }

    // Destroying the manager would delete its replies without their finished signal and leave the
    // senders waiting, so they are aborted first.
    ~NetworkClient() override { NetworkClient::close(); }

    Task<Outcome<HttpResponse>> send(HttpRequest request) override {
        const Completion<Outcome<HttpResponse>> outcome;
        if (!network_) {
            outcome.complete(failure(Failure::Kind::State, "The engine client is closed"));
            return outcome.take();
        }
        QNetworkReply* reply = start(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [outcome, reply] {
            outcome.complete(responseOf(*reply));
            // The reply is still emitting its signal here, so it must not be deleted directly.
            reply->deleteLater();
        });
        // The timeout has to be completed before the abort, because abort() emits finished at once
        // and that handler completes the same outcome with an Io failure.
        QTimer::singleShot(request.timeLimit, reply, [outcome, reply] {
            outcome.complete(failure(Failure::Kind::Timeout, "The engine did not answer in time"));
            reply->abort();
        });
        return outcome.take();
    }

    void close() override {
        if (!network_) return;
        for (QNetworkReply* reply : network_->findChildren<QNetworkReply*>()) {
            reply->abort();
        }
        network_.reset();
    }

private:
    QNetworkReply* start(const HttpRequest& request) {
        QNetworkRequest head(request.url);
        for (const auto& [name, value] : request.headers) {
            head.setRawHeader(name.toUtf8(), value.toUtf8());
        }
        if (request.method == "GET") return network_->get(head);
        if (!request.form) return network_->sendCustomRequest(head, request.method, request.body);
        // Random for each form, so that uploaded bytes will not contain it by chance. The header
        // and the body must use the same one.
        const QByteArray boundary =
            QByteArray::fromStdString("talvine-" + platform::random_uuid().simple());
        // Set after the caller's headers, so it replaces a Content-Type among them.
        head.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
        return network_->sendCustomRequest(head, request.method,
                                           multipartBody(*request.form, boundary));
    }

    std::unique_ptr<QNetworkAccessManager> network_;
};

}  // namespace

std::shared_ptr<HttpClient> makeHttpClient(ProxyUse proxy) {
    return std::make_shared<NetworkClient>(proxy);
}

}  // namespace talvine::desk
