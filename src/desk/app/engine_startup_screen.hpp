#pragma once

#include "desk/kit/control.hpp"
#include "desk/view_models/desktop_bootstrap.hpp"

namespace talvine::desk {
namespace kit {
class Label;
}

/// What the window shows while there is no workbench: progress, or a failure and Restart.
class EngineStartupScreen : public QWidget {
public:
    explicit EngineStartupScreen(kit::Action restart);

    /// `dataInUse` tells a failure because another instance works with the same data.
    void showPhase(DesktopBootstrap::Phase phase, bool dataInUse = false);

private:
    void refreshControls();

    kit::Label* status_;
    QWidget* progress_;
    QWidget* restart_;
    bool failed_ = false;
};

}  // namespace talvine::desk
