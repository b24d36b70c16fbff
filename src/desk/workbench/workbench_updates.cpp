/*
 * Leads the user from a release notice to a restart, and reports an update that was rolled back.
 * The coordinator asks `canShowPrompt` and starts `showPrompt`, whose progress dialog is handed
 * `updateDesktop` as its action. The coroutines hold a `WorkbenchRef` and test it, since the
 * screen can go while a dialog is open.
 */
#include "desk/workbench/workbench_updates.hpp"

#include <QGuiApplication>

#include "desk/kit/stage.hpp"
#include "desk/updates/app_update_dialog.hpp"

namespace talvine::desk {
namespace {

/// For the whole run, as a restart of the engine builds a new workbench.
bool updateFailureNoticeShown = false;

// The editor is synced before the draft is persisted, so that the latest typing is part of it.
// False means that nothing was saved.
Task<bool> saveWork(WorkbenchRef state) {
    if (!state) co_return false;
    state->editor().syncEditorText();
    co_return co_await state->workspace().persistDraft();
}

Task<> showPrompt(WorkbenchRef state) {
    const bool accepted = co_await showAppUpdateDialog(state->screen(), &state->updates());
    if (!state || !accepted) co_return;
    const kit::Action update = std::bind_front(updateDesktop, state);
    co_await showAppUpdateProgress(state->screen(), &state->updates(), update);
}

}  // namespace

void updateDesktop(WorkbenchRef state) {
    if (!state) return;
    // Reads the state when called, not when made, and answers false once the state has gone.
    const auto canRestart = [state] {
        return state && !state->busy() && !state->workspace().generation().running();
    };
    state->updates().updateAndRestart(canRestart, std::bind_front(saveWork, state));
}

WorkbenchUpdates::WorkbenchUpdates(WorkbenchState& state)
    : state_(state),
      prompts_(
          state.updates(), [this] { return canShowPrompt(); },
          [this](const UpdateNotice&) { return showPrompt(&state_); }) {
    // Both wait for the event loop, by when the screen is on its stage.
    connect(&state.updates(), &UpdateController::changed, this,
            &WorkbenchUpdates::reportFailedUpdate, Qt::QueuedConnection);
    // The connection hears only later changes; this call catches a failure already known at
    // construction.
    QTimer::singleShot(0, this, &WorkbenchUpdates::reportFailedUpdate);
}

bool WorkbenchUpdates::canShowPrompt() const {
    const kit::Stage* stage = kit::Stage::of(state_.screen());
    const bool inFront = state_.screen()->isVisible() && stage && !stage->topOverlay() &&
                         QGuiApplication::applicationState() == Qt::ApplicationActive;
    // `locked` covers live runs too, so the prompt waits for those as well.
    return inFront && !state_.locked() && !state_.updates().state().busy();
}

void WorkbenchUpdates::reportFailedUpdate() {
    const auto& installed = state_.updates().state().installed;
    if (!installed || !installed->failedPreviousUpdate) return;
    // Comes after the failure test, so that the one notice per run is not used up when there is
    // nothing to report.
    if (std::exchange(updateFailureNoticeShown, true)) return;
    state_.notify(
        {"The update did not finish, so Talvine restored the previous version. Your work "
         "is safe; try again later.",
         "更新未能完成，已恢复原版本。你的内容已保留，可稍后重试。"});
}

}  // namespace talvine::desk
