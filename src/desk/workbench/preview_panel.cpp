/*
 * Gathers what the preview panel displays and the actions it may offer into one
 * WorkbenchPreviewInputs. The values are a snapshot of the state, so they have to be gathered
 * again after a change. The actions refer back to the state and its workspace, which must outlive
 * them. Where an action is not possible at the moment, its callback is left unset.
 */
#include "desk/workbench/preview_panel.hpp"

#include "desk/workbench/generation_actions.hpp"
#include "desk/workbench/paper_area/paper_area_dialog.hpp"

namespace talvine::desk {
namespace {

void addFineEditing(WorkbenchPreviewInputs& inputs, WorkbenchState& state) {
    Workspace& workspace = state.workspace();
    // Only the way into fine editing depends on these conditions. The callbacks and values below
    // are set regardless.
    if (workspace.capabilities().fineEdit && !workspace.pngBlurActive() &&
        !state.editor().isBlank()) {
        inputs.onEnterFineEdit = [&state] { return enterFineEdit(&state); };
    }
    inputs.adjustmentsFor = std::bind_front(&Workspace::fineAdjustments, &workspace);
    inputs.onApplyFineEdits = std::bind_front(&Workspace::applyFineEdits, &workspace);
    inputs.onStepFineHistory = std::bind_front(&Workspace::stepFineHistory, &workspace);
    inputs.canUndo = workspace.canFineUndo();
    inputs.canRedo = workspace.canFineRedo();
    inputs.editorSelection = state.editor().sourceSelection();
    inputs.onClearEditorSelection = [&state] { state.editor().clearSourceSelection(); };
    inputs.fineFullscreen = state.fineFullscreen();
    // A wide window gets a slot for the inspector, a narrow one the means to switch to full
    // screen; neither gets both.
    if (state.wide()) {
        inputs.inspectorSlot = &state.fineInspector();
    } else {
        inputs.onSetFineFullscreen = std::bind_front(&WorkbenchState::setFineFullscreen, &state);
    }
}

}  // namespace

WorkbenchPreviewInputs previewInputs(WorkbenchState& state, QWidget* header) {
    Workspace& workspace = state.workspace();
    const GenerationViewModel& run = workspace.generation();
    WorkbenchPreviewInputs inputs{.pages = run.pages(),
                                  .selectedPage = run.pageIndex(),
                                  .locked = state.locked(),
                                  .stale = workspace.previewStale(),
                                  .onSaveImage = [&state] { saveCurrentPage(state); },
                                  .inkPages = run.inkPages(),
                                  .inkLook = workspace.settings().inkLook(),
                                  .morePages = run.morePages(),
                                  .headerControls = header};
    inputs.onPageChanged = [&workspace](int page) {
        // The page is set before the notification so that whoever reacts to it reads the new
        // index.
        workspace.setPage(page);
        workspace.notify();
    };
    if (run.exportBytes()) inputs.onSaveFile = [&state] { saveExport(state); };
    if (workspace.background()) {
        inputs.paperPhoto = workspace.background()->bytes();
        // The paper and the lock are looked up again on the call, so if the paper has gone since
        // this snapshot, nothing happens.
        inputs.onAdjustPaperArea = [&state] { adjustPaperArea(&state); };
    }
    addFineEditing(inputs, state);
    return inputs;
}

}  // namespace talvine::desk
