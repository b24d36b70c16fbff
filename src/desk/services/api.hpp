#pragma once

#include <QByteArrayList>

#include <memory>
#include <optional>

#include "base/json/fwd.hpp"
#include "desk/models/engine_contract.hpp"
#include "desk/services/http_client.hpp"

namespace talvine::desk {

/// A preview's result as page packets, for `InkPage::fromPacket`.
struct PreviewPackets {
    QByteArrayList packets;
    /// The text goes on beyond these pages: a preview of the first page leaves the others out.
    bool morePages = false;
};

/// The client of one engine's HTTP interface. It retries nothing. Hold it in a `shared_ptr`: an
/// operation under way keeps its client alive. Callers of the JSON operations include
/// "base/json/value.hpp".
class HandwritingApi : public std::enable_shared_from_this<HandwritingApi> {
public:
    /// `baseUrl` has no trailing slash. Without a `client`, requests follow the system's proxy.
    explicit HandwritingApi(QString baseUrl, QString accessToken = {},
                            std::shared_ptr<HttpClient> client = nullptr);
    virtual ~HandwritingApi() = default;

    const QString& baseUrl() const { return baseUrl_; }
    const EngineCapabilities& capabilities() const { return capabilities_; }
    void configureCapabilities(EngineCapabilities reported);

    /// Whether the engine runs inside this process rather than behind HTTP.
    virtual bool inProcess() const { return false; }
    virtual bool supportsCancel() const { return capabilities_.taskCancellation; }

    /// The bearer token's header, when there is a token.
    Fields headers() const;
    QUrl uri(const QString& path) const;

    /// Sends a request; a status outside 200 to 299 becomes a failure of the kind `Api`.
    Task<Outcome<HttpResponse>> checked(HttpRequest request);
    Task<Outcome<json::Ordered>> getJson(QString path);
    Task<Outcome<HttpResponse>> postJson(QString path, const json::Ordered& body);
    Task<Outcome<HttpResponse>> multipart(QString path, GenerationRequest form,
                                          std::optional<QString> taskId = std::nullopt);

    virtual Task<Outcome<json::Ordered>> versionReply();
    virtual Task<Outcome<json::Ordered>> fontsReply();

    /// An id for the next submission, if the engine lets the client choose it.
    std::optional<QString> createTaskId() const;
    /// Yields the engine's id of the task.
    virtual Task<Outcome<QString>> submit(GenerationRequest request, std::optional<QString> taskId);
    virtual Task<Outcome<json::Ordered>> status(QString id);
    virtual Task<Outcome<HttpResponse>> result(QString id);
    /// The result as page packets.
    Task<Outcome<PreviewPackets>> preview(QString id);
    /// Completes when the task has ended.
    Task<Outcome<>> cancelTask(QString id);
    Task<Outcome<>> waitForTaskExit(QString id);
    /// Stops the tasks that would end with this process. An engine server looks after its own.
    virtual Task<Outcome<>> cancelAll();

    Task<Outcome<json::Ordered>> pdfPage(Upload pdf, int pageIndex, QString mode);
    Task<Outcome<json::Ordered>> importFile(QString path, Upload file);
    /// Camera metadata of a paper photo. An engine server reads that itself, so here it is none.
    virtual Task<Outcome<std::optional<QByteArray>>> readPaperExif(Upload photo);

    virtual void close();

protected:
    virtual Task<Outcome<>> requestCancel(QString id);

    /// The id in a submission's reply, which must be `sent` if one was sent.
    static Outcome<QString> acceptedTaskId(const json::Ordered& reply,
                                           const std::optional<QString>& sent);

private:
    HttpRequest request(QByteArray method, const QString& path) const;

    QString baseUrl_;
    QString accessToken_;
    std::shared_ptr<HttpClient> client_;
    EngineCapabilities capabilities_;
};

}  // namespace talvine::desk
