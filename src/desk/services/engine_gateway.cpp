/*
 * Turns the client's replies into the application's own records by three routes. Calls whose
 * result already has the right shape hand back the client's task unchanged. Status, info and fonts
 * wait for a JSON reply and then convert it, while the export keeps only the response body. A
 * failed call leaves through `CO_TRY` with its failure, before any conversion is tried.
 */
#include "desk/services/engine_gateway.hpp"

#include "desk/models/json_reading.hpp"

// A gateway is often a temporary, so nothing here touches it after its first wait.
namespace talvine::desk {

Task<Outcome<QString>> ApiEngineGateway::submit(GenerationRequest request,
                                                std::optional<QString> taskId) const {
    // Not a coroutine: the client's task goes straight back to the caller, so the gateway is not
    // needed once this returns.
    return api_->submit(std::move(request), std::move(taskId));
}

Task<Outcome<EngineTask>> ApiEngineGateway::status(QString id) const {
    CO_TRY(const json::Ordered reply, co_await api_->status(id));
    co_return EngineTask::fromJson(reply);
}

Task<Outcome<PreviewPackets>> ApiEngineGateway::preview(QString id) const {
    return api_->preview(std::move(id));
}

Task<Outcome<QByteArray>> ApiEngineGateway::exportFile(QString id) const {
    CO_TRY(HttpResponse response, co_await api_->result(id));
    co_return std::move(response.body);
}

Task<Outcome<>> ApiEngineGateway::cancel(QString id) const {
    return api_->cancelTask(std::move(id));
}

Task<Outcome<EngineInfo>> ApiEngineGateway::loadInfo() const {
    CO_TRY(const json::Ordered reply, co_await api_->versionReply());
    co_return EngineInfo::fromJson(reply);
}

Task<Outcome<QStringList>> ApiEngineGateway::loadFonts() const {
    CO_TRY(const json::Ordered reply, co_await api_->fontsReply());
    co_return textList(reply, "fonts");
}

void ApiEngineGateway::configure(const EngineInfo& info) const {
    api_->configureCapabilities(info.capabilities);
}

}  // namespace talvine::desk
