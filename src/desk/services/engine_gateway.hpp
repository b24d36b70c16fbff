#pragma once

#include <QStringList>

#include "desk/services/api.hpp"

namespace talvine::desk {

/// The engine in the application's own records, over either kind of client. It keeps no state:
/// make one over the workspace's current client whenever one is needed.
class ApiEngineGateway {
public:
    explicit ApiEngineGateway(std::shared_ptr<HandwritingApi> api) : api_(std::move(api)) {}

    std::optional<QString> createTaskId() const { return api_->createTaskId(); }
    bool supportsCancel() const { return api_->supportsCancel(); }

    Task<Outcome<QString>> submit(GenerationRequest request,
                                  std::optional<QString> taskId = std::nullopt) const;
    Task<Outcome<EngineTask>> status(QString id) const;
    Task<Outcome<PreviewPackets>> preview(QString id) const;
    /// The finished task's PDF or ZIP file.
    Task<Outcome<QByteArray>> exportFile(QString id) const;
    Task<Outcome<>> cancel(QString id) const;

    Task<Outcome<EngineInfo>> loadInfo() const;
    Task<Outcome<QStringList>> loadFonts() const;
    void configure(const EngineInfo& info) const;

private:
    std::shared_ptr<HandwritingApi> api_;
};

}  // namespace talvine::desk
