/*
 * Switches the stage between the start-up screen and the workbench as the bootstrap changes phase.
 * Each phaseChanged leads to showPhase, which builds the workbench once the phase is ready and
 * otherwise creates the start-up screen if needed and updates it. A non-null startupScreen_ marks
 * which of the two is up.
 */
#include "desk/app/desktop_application.hpp"

#include <QGuiApplication>

#include "desk/app/engine_startup_screen.hpp"
#include "desk/kit/icon.hpp"
#include "desk/kit/overlay.hpp"
#include "desk/l10n/localization.hpp"

namespace talvine::desk {

using Phase = DesktopBootstrap::Phase;

DesktopApplication::DesktopApplication(BootstrapOptions options) : bootstrap_(std::move(options)) {
    stage_->setWindowIcon(kit::logoIcon());
    connect(&bootstrap_, &DesktopBootstrap::phaseChanged, this, &DesktopApplication::showPhase);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](auto state) {
        if (state == Qt::ApplicationSuspended) bootstrap_.paused();
    });
    // Every text must be measured again. Queued, because Qt still holds its font lock.
    connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, &theme::Theme::instance(),
            &theme::Theme::changed, Qt::QueuedConnection);
    // Only for the start-up screen; once the workbench is up, HandwritingApp follows the
    // preferences itself.
    host().context.onPreferencesChanged(this, [this] {
        if (startupScreen_) applyStartupLook();
    });
    // Last, so that no phase change comes before the connections.
    bootstrap_.start();
}

// The answer is held back until the bootstrap has finished its preparations.
Task<bool> DesktopApplication::exitRequested() {
    co_await bootstrap_.prepareToExit();
    co_return true;
}

void DesktopApplication::showPhase() {
    if (bootstrap_.phase() == Phase::ready) return showWorkbench();
    if (!startupScreen_) showStartupScreen();
    startupScreen_->showPhase(bootstrap_.phase(), bootstrap_.dataInUse());
}

void DesktopApplication::showWorkbench() {
    // The pointer does not own the screen. Clearing it also keeps a later preference change from
    // putting the start-up look over the user's own.
    startupScreen_ = nullptr;
    root_ = std::make_unique<HandwritingApp>(*bootstrap_.workspace(), bootstrap_.preferences());
    stage_->setScreen(root_->workbench());
    // Runs from the event loop, so health is confirmed only after the workbench has been set and
    // repainted.
    QTimer::singleShot(0, this, [this] {
        stage_->repaint();
        bootstrap_.confirmHealth();
    });
}

void DesktopApplication::showStartupScreen() {
    // Ends only when no overlay is left, so each must be gone as soon as it is dismissed.
    while (kit::Overlay* overlay = stage_->topOverlay()) {
        overlay->dismissAtOnce();
    }
    startupScreen_ = new EngineStartupScreen([this] { bootstrap_.start(); });
    stage_->setScreen(startupScreen_);
    // After the workbench, which the stage deletes from the event loop.
    if (root_) root_.release()->deleteLater();
    l10n::Localization::instance().setLanguage(l10n::Language::Chinese);
    applyStartupLook();
}

/// The user's own appearance is not known yet, so the default palette follows the system.
void DesktopApplication::applyStartupLook() {
    theme::Theme::instance().setReduceMotion(host().context.prefersReducedMotion());
    theme::Theme::instance().setTextScale(host().context.textScale());
    theme::Theme::instance().setAppearance({systemBrightness()});
}

}  // namespace talvine::desk
