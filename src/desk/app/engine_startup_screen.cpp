/*
 * Shows the state of start-up as a line of text, with a progress bar while work goes on and a
 * Restart button after a failure. showPhase records whether the phase is a failure, and
 * refreshControls derives what is visible from that and from the reduced motion setting. The
 * constructor does not settle visibility, so showPhase must follow it.
 */
#include "desk/app/engine_startup_screen.hpp"

#include <QAccessible>

#include "desk/kit/kit.hpp"

namespace talvine::desk {
namespace {

using namespace kit;
using Phase = DesktopBootstrap::Phase;

// Data in use is tested first because it is a kind of failure and needs other advice; in any other
// phase the flag is ignored.
Text statusText(Phase phase, bool dataInUse) {
    if (phase == Phase::failed && dataInUse) {
        return {
            "Talvine is already running with this data. Close the other window, then press "
            "Restart.",
            "Talvine 已经在运行，正在使用这些数据。请先关闭另一个窗口，再点“重新启动”。"};
    }
    switch (phase) {
        case Phase::openingWorkspace: return {"Opening your workspace…", "正在打开工作台……"};
        case Phase::failed:
            return {
                "The bundled engine could not run. Retry, or reinstall the app if the problem "
                "persists.",
                "内置手写引擎无法运行，请重试。若问题持续，请重新安装客户端。"};
        default: return {"Starting the bundled handwriting engine…", "正在启动内置手写引擎……"};
    }
}

}  // namespace

EngineStartupScreen::EngineStartupScreen(Action restart)
    : status_(label({}, type::kBodyLarge)->align(Qt::AlignHCenter)->id("startup-status")),
      progress_(fixedWidth(240, progressBar())),
      restart_(filledButton({"Restart", "重新启动"}, Icon::Refresh)
                   ->onClick(std::move(restart))
                   ->id("startup-restart")) {
    column(padding(32), spacing(16), stretch(), centered(atelierIris(90)),
           label("Talvine", type::kHeadlineLarge)->align(Qt::AlignHCenter), status_,
           centered(progress_), centered(restart_), stretch())
        .attachTo(this);
    // The setting may change while the screen is up, and the bar must then come or go without a
    // new phase.
    connect(&theme::Theme::instance(), &theme::Theme::reduceMotionChanged, this,
            &EngineStartupScreen::refreshControls);
}

void EngineStartupScreen::showPhase(Phase phase, bool dataInUse) {
    // Set before refreshControls, which reads it.
    failed_ = phase == Phase::failed;
    status_->setLabel(statusText(phase, dataInUse));
    refreshControls();
    // After refreshControls, which has made the button visible by now.
    if (failed_) restart_->setFocus();
    // Read out without the focus having to move there.
    QAccessibleEvent announcement(status_, QAccessible::Alert);
    // Comes after the new label is set, so that a screen reader finds the current text.
    QAccessible::updateAccessibility(&announcement);
}

void EngineStartupScreen::refreshControls() {
    // With reduced motion the bar stays hidden and the text alone tells the progress.
    progress_->setVisible(!failed_ && !theme::Theme::instance().reduceMotion());
    restart_->setVisible(failed_);
}

}  // namespace talvine::desk
