#pragma once

#include <functional>
#include <string>

#include "desk/services/api.hpp"

namespace talvine::desk {

/// A client for an engine inside this process, for systems that cannot start a server. It sends one
/// JSON command at a time to a runner. The desktop application never creates one.
class MobileHandwritingApi : public HandwritingApi {
public:
    /// Executes a command and returns its reply, both as JSON text. Called on a background thread.
    using CommandRunner = std::function<std::string(const std::string& command)>;

    struct StagedFile {
        QString name;
        QString path;
    };
    using StagedFiles = OrderedMap<StagedFile>;

    struct Command {
        QString name;
        Fields fields;
        StagedFiles files;
        QString taskId;
    };

    static constexpr qsizetype kUploadLimit = 16 << 20;

    MobileHandwritingApi(QString dataDir, QString fontDir, CommandRunner runner);

    /// Yields the "data" of the command's reply.
    Task<Outcome<json::Ordered>> call(Command command);

    /// Writes uploads into a fresh folder, where the engine can read them.
    Task<Outcome<StagedFiles>> stage(Uploads uploads, qsizetype byteLimit = kUploadLimit) const;
    static void removeUploads(const StagedFiles& files);

    bool inProcess() const override { return true; }
    bool supportsCancel() const override { return true; }
    Task<Outcome<json::Ordered>> versionReply() override;
    Task<Outcome<json::Ordered>> fontsReply() override;
    Task<Outcome<QString>> submit(GenerationRequest request,
                                  std::optional<QString> taskId) override;
    Task<Outcome<json::Ordered>> status(QString id) override;
    /// The "result" command answers with a "content_type" and a Base64 "body".
    Task<Outcome<HttpResponse>> result(QString id) override;
    Task<Outcome<>> cancelAll() override;
    Task<Outcome<std::optional<QByteArray>>> readPaperExif(Upload photo) override;
    void close() override;

protected:
    Task<Outcome<>> requestCancel(QString id) override;

private:
    Task<Outcome<json::Ordered>> call(QString name, QString taskId = {});
    Task<Outcome<json::Ordered>> callWithUploads(Command command, Uploads uploads,
                                                 qsizetype byteLimit);
    json::Ordered bareCommand(const QString& name) const;
    Task<Outcome<json::Ordered>> execute(std::string command);

    QString dataDir_;
    QString fontDir_;
    CommandRunner runner_;
    SerialChain commands_;
    bool closed_ = false;
};

}  // namespace talvine::desk
