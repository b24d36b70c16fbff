#pragma once

#include <memory>

#include "desk/app/handwriting_app.hpp"
#include "desk/app/toolkit_translation.hpp"
#include "desk/kit/stage.hpp"
#include "desk/services/host.hpp"
#include "desk/view_models/desktop_bootstrap.hpp"

namespace talvine::desk {

class EngineStartupScreen;

/// The whole application. It shows the start-up screen until the engine and the workspace are
/// ready, then the workbench, and the start-up screen again should the engine die.
class DesktopApplication : public QObject, public Application {
public:
    explicit DesktopApplication(BootstrapOptions options = {});

    QWidget* view() override { return stage_.get(); }
    Task<bool> exitRequested() override;

    const DesktopBootstrap& bootstrap() const { return bootstrap_; }

private:
    void showPhase();
    void showWorkbench();
    void showStartupScreen();
    void applyStartupLook();

    ToolkitTranslation toolkitTranslation_;
    // In this order, so that screens go before what they show.
    DesktopBootstrap bootstrap_;
    std::unique_ptr<HandwritingApp> root_;
    std::unique_ptr<kit::Stage> stage_ = std::make_unique<kit::Stage>();
    EngineStartupScreen* startupScreen_ = nullptr;
};

}  // namespace talvine::desk
