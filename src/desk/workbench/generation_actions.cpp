/*
 * Carries a click through to its result: generate() checks the settings and takes in the editor's
 * text, then either shows the preview pages or exports a file and offers to save it. The work is
 * done in coroutines that can outlast the screen, so those holding a WorkbenchRef test it again
 * after an await before they use it. Runs that make preview pages also report their edit revision
 * to the live preview.
 */
#include "desk/workbench/generation_actions.hpp"

#include "desk/kit/text_field.hpp"
#include "desk/preview/current_preview_image.hpp"
#include "desk/services/file_exchange.hpp"
#include "desk/settings/parameter_grid.hpp"

namespace talvine::desk {
namespace {

/// Tells the live preview too, which then does not send the same revision again.
Task<bool> runPreview(WorkbenchState& state) {
    // markSubmitted() is evaluated as an argument, so the revision is marked before the run is
    // asked for, and what it returns becomes the rate-limit handler.
    Workspace& workspace = state.workspace();
    return workspace.generate(
        {.onRateLimited = state.livePreview().markSubmitted(workspace.editRevision())});
}

Task<> showPreview(WorkbenchRef state) {
    // Taken before the wait and compared after it. If the serial has moved on, the pane is left
    // alone, even when the workspace is the destination again.
    const int serial = state->navigationSerial();
    const bool completed = co_await runPreview(*state);
    if (!state || !completed) co_return;

    const Workspace& workspace = state->workspace();
    const bool userStayed =
        state->navigationSerial() == serial && state->destination() == Destination::Workspace;
    // Pages that went stale during the run do not pull the user over to the preview.
    const bool hasFreshPages =
        !workspace.generation().pages().isEmpty() && !workspace.previewStale();
    if (userStayed && hasFreshPages && state->widthClass() == WorkbenchWidth::Compact) {
        state->selectPane(Pane::Preview);
    }
}

Task<> exportFile(WorkbenchRef state, bool pdf) {
    // Fine edits belong to one layout, so the images must come from the pages that were edited.
    if (!pdf && state->workspace().finePreviewNeedsRefresh()) {
        const bool refreshed = co_await runPreview(*state);
        // The export is given up if the refresh fails, or if the preview is stale again by the
        // time it ends.
        if (!state || !refreshed || state->workspace().previewStale()) co_return;
    }
    const GenerateOptions options{.preview = false, .pdf = pdf};
    const bool completed = co_await state->workspace().generate(options);
    if (state && completed) co_await saveExport(*state);
}

/// Cancelling the dialog is no failure.
Task<Outcome<>> offerToSave(Task<Outcome<bool>> saving) {
    // The yielded bool is dropped, so a saved file and a cancelled dialog both end as the same
    // plain success.
    CO_CHECK(co_await saving);
    co_return Outcome<>{};
}

Task<Outcome<>> offerCurrentPage(const Workspace* workspace) {
    // The index counts from zero and the file name from one: index 2 gives a name ending in 3.
    const QString name = QString("Talvine-%1").arg(workspace->generation().pageIndex() + 1);
    CO_TRY(const QByteArray png, co_await currentPreviewImage(*workspace));
    co_return co_await offerToSave(saveBytes(png, "png", name));
}

Task<Outcome<>> cancelRun(Workspace* workspace) {
    co_await workspace->cancel();
    co_return Outcome<>{};
}

}  // namespace

Task<> generate(WorkbenchRef state, GenerationGoal goal) {
    // Nothing is synced or started until the run is allowed and the fields on the screen are
    // valid. The sync comes before either path, so preview and export both follow it.
    if (state->generationDisabled()) co_return;
    if (!kit::validateFields(state->screen())) co_return state->notify(invalidSettingsMessage());
    state->editor().syncEditorText();
    if (goal == GenerationGoal::Preview) {
        co_await showPreview(state);
    } else {
        co_await exportFile(state, goal == GenerationGoal::Pdf);
    }
}

bool canStopGeneration(const WorkbenchState& state) {
    const Workspace& workspace = state.workspace();
    return workspace.generation().running() && !workspace.stopping() &&
           workspace.capabilities().taskCancellation;
}

void stopGeneration(WorkbenchState& state) {
    // Stopping has to be possible while something else is under way, hence the busy flag.
    state.action([&state] { return cancelRun(&state.workspace()); }, /*allowBusy=*/true);
}

Task<> saveExport(WorkbenchState& state) {
    const GenerationViewModel& run = state.workspace().generation();
    if (!run.exportBytes()) co_return;
    // Bytes and format are copied into the routine, so the save does not depend on what the run
    // holds later.
    const WorkbenchState::Routine save = [bytes = *run.exportBytes(), format = run.exportFormat()] {
        return offerToSave(saveBytes(bytes, format));
    };
    co_await state.action(save);
}

void saveCurrentPage(WorkbenchState& state) {
    state.action([&state] { return offerCurrentPage(&state.workspace()); });
}

Task<bool> enterFineEdit(WorkbenchRef state) {
    state->editor().syncEditorText();
    const bool entered = co_await state->workspace().enterFineEdit();
    // Marked only once fine editing was entered, with the revision as it stands after the wait.
    if (state && entered) state->livePreview().markSubmitted(state->workspace().editRevision());
    co_return entered;
}

}  // namespace talvine::desk
