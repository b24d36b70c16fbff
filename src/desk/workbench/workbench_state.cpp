/*
 * Joins the workspace, appearance, updater and editor into one `changed` signal, and keeps
 * navigation and locks beside them. Most events end in `announce`, which also lets the live
 * preview look again; theme changes and the full-screen switch emit `changed` alone. The scheduler
 * never receives a draft from here: it asks for one through the routines, and gets none while
 * something stands in the way. Navigation calls set their fields first and then pass through
 * `navigated` once, so that listeners see a finished move.
 */
#include "desk/workbench/workbench_state.hpp"

#include "desk/kit/stage.hpp"
#include "desk/updates/update_controller.hpp"

namespace talvine::desk {

// `inputs_` is declared first and so is filled first. The later initialisers, and the default of
// `restoredSettingsSeen_`, read it and not the moved-from parameter.
WorkbenchState::WorkbenchState(WorkbenchInputs inputs, QWidget* screen)
    : inputs_(std::move(inputs)),
      screen_(screen),
      editor_(inputs_.workspace),
      livePreview_(livePreviewRoutines()),
      destination_(inputs_.destination) {
    connect(&workspace(), &Workspace::changed, this, &WorkbenchState::workspaceChanged);
    connect(&appearance(), &AppearancePreferences::changed, this, &WorkbenchState::changed);
    connect(&editor_.preparation(), &EditorPreparation::changed, this, &WorkbenchState::announce);
    connect(&editor_, &EditorText::composingChanged, this, [this] { livePreview_.refresh(); });
    connect(&editor_, &EditorText::preparationFailed, this, [this] {
        notify({"Text preparation failed. Please retry. Your original text is preserved.",
                "整理未完成，请重试。原文已保留。"});
    });
    // Only a new phase concerns the whole screen, not every step of a download.
    connect(&updates(), &UpdateController::changed, this,
            [this, shown = updates().state().phase]() mutable {
                const UpdatePhase phase = updates().state().phase;
                if (std::exchange(shown, phase) != phase) announce();
            });
    if (destination_ == Destination::Guide) {
        // Starting on the guide bypasses `selectDestination`, which would have marked it read. The
        // zero timer waits for the event loop, when construction is over, and is dropped if this
        // object goes first.
        QTimer::singleShot(0, this, [this] { appearance().markGuideRead(); });
    }
}

void WorkbenchState::workspaceChanged() {
    // The flag starts out true if the workspace was already initialized at construction, so the
    // signal is sent at most once, and only for settings that arrived later. The `&&` leaves the
    // flag alone until then.
    if (workspace().initialized() && !std::exchange(restoredSettingsSeen_, true)) {
        emit settingsReplaced();
    }
    editor_.followWorkspace();
    const bool hasPages = !workspace().generation().pages().isEmpty();
    // A blank editor yields no draft, so no live run would ever replace the pages of the earlier
    // text; they are cleared here.
    if (livePreview_.enabled() && hasPages && editor_.isBlank()) workspace().clearPreview();
    announce();
}

void WorkbenchState::announce() {
    emit changed();
    livePreview_.refresh();
}

bool WorkbenchState::updateAvailable() const {
    return updates().state().phase == UpdatePhase::available;
}

// ---- Locks and actions

bool WorkbenchState::editingLocked() const {
    return busy_ || editor_.preparation().running() || updates().state().installing();
}

bool WorkbenchState::locked() const {
    return editingLocked() || workspace().generation().running();
}

bool WorkbenchState::documentToolsLocked() const {
    const GenerationViewModel& run = workspace().generation();
    return editingLocked() || (run.running() && !run.live());
}

bool WorkbenchState::generationDisabled() const {
    // A run under way does not count by itself here; that is left to `available()`.
    return editingLocked() || !workspace().generation().available();
}

Task<> WorkbenchState::action(Routine routine, bool allowBusy) {
    // `allowBusy` waives the generation check alone, never `busy_`. Nothing suspends between this
    // test and setting the flag, so a second action cannot slip in.
    if (busy_ || (!allowBusy && workspace().generation().running())) co_return;
    const WorkbenchRef alive(this);
    busy_ = true;
    emit changed();
    const Outcome<> outcome = co_await routine();
    // The screen may have gone during the wait. From here on members may be touched only if the
    // reference still holds.
    if (!alive) co_return;
    if (!outcome) {
        notify(Text{"Could not complete the action: %1", "操作未完成: %1"}.arg(
            outcome.error().message));
    }
    // Cleared before `announce`, because `livePreviewDraft` yields nothing while `busy_` is set
    // and the refresh would be wasted.
    busy_ = false;
    announce();
}

void WorkbenchState::notify(const Text& message) const {
    kit::showSnack(screen_, message);
}

// ---- Navigation

void WorkbenchState::navigated() {
    // Left in a pane that is about to hide, the focus would jump to an arbitrary control.
    screen_->setFocus();
    // Goes up even when the same place is chosen again. A routine that saved 4 before waiting and
    // now reads 5 knows that the user navigated meanwhile.
    ++navigationSerial_;
    announce();
}

void WorkbenchState::selectDestination(Destination destination) {
    destination_ = destination;
    navigated();
    if (destination == Destination::Guide) appearance().markGuideRead();
}

void WorkbenchState::selectPane(Pane pane) {
    pane_ = pane;
    navigated();
}

void WorkbenchState::selectSettingsSection(SettingsSection section) {
    // Set before `selectPane`, so that its single announcement covers both the section and the
    // pane.
    settingsSection_ = section;
    selectPane(Pane::Settings);
}

void WorkbenchState::openGuideTarget(GuideTarget target) {
    if (const auto inspector = fineInspector_.value();
        inspector && target != GuideTarget::Preview) {
        inspector->close();
    }
    // Assigned directly, as `selectDestination` would announce a half-finished move. Whichever
    // case follows, `navigated` runs once and the serial rises by one.
    destination_ = Destination::Workspace;
    switch (target) {
        case GuideTarget::Editor: return selectPane(Pane::Editor);
        case GuideTarget::Layout: return selectSettingsSection(SettingsSection::Layout);
        case GuideTarget::Preview: return selectPane(Pane::Preview);
    }
}

void WorkbenchState::setFineFullscreen(bool on) {
    if (on == fineFullscreen_) return;
    if (on) screen_->setFocus();
    fineFullscreen_ = on;
    // This is not a navigation: the serial stays as it is and the live preview is not refreshed.
    emit changed();
}

// Full screen is left first, then the guide or about page, then a narrow window's pane. In a
// compact window on the guide, with `Pane::Preview` underneath, the first call leads to the
// workspace, the second to the editor, and the third returns false. A wide window ignores the
// pane, as the editor is already in view.
bool WorkbenchState::goBack() {
    if (fineFullscreen_) {
        setFineFullscreen(false);
    } else if (destination_ != Destination::Workspace) {
        selectDestination(Destination::Workspace);
    } else if (!wide() && pane_ != Pane::Editor) {
        selectPane(Pane::Editor);
    } else {
        return false;
    }
    return true;
}

// ---- The live preview

void WorkbenchState::setLivePreview(bool on) {
    livePreview_.setEnabled(on);
    emit changed();
}

LivePreviewScheduler::Routines WorkbenchState::livePreviewRoutines() {
    return {.draftSource = [this] { return livePreviewDraft(); },
            .canGenerate = [this] { return workspace().generation().available(); },
            .runFull =
                [this](LivePreviewScheduler::Forget forget) {
                    workspace().generate({.live = true, .onRateLimited = std::move(forget)});
                },
            .runSample = std::bind_front(&WorkbenchState::runSample, this)};
}

std::optional<LivePreviewDraft> WorkbenchState::livePreviewDraft() const {
    // Tests `editingLocked` and not `locked`: a generation run alone does not withhold the draft.
    if (destination_ != Destination::Workspace || editingLocked() || editor_.composing() ||
        editor_.isBlank()) {
        return std::nullopt;
    }
    return LivePreviewDraft{.full = workspace().settings().fullPreview,
                            .previewRevision = workspace().generation().previewRevision(),
                            .revision = workspace().editRevision()};
}

void WorkbenchState::runSample(LivePreviewScheduler::StillDragging stillDragging,
                               LivePreviewScheduler::Forget forget) {
    if (!workspace().capabilities().previewPage) return;
    const int page = workspace().generation().pageIndex();
    // The workspace outlives the screen and may call this late, hence the `WorkbenchRef` in place
    // of a bare `this`. Page and text are captured as they were at the request: a sample asked for
    // on page 2 is turned down once the user is on page 3, has edited the text, has left the
    // workspace or has stopped dragging.
    const auto stillWanted = [self = WorkbenchRef(this), stillDragging = std::move(stillDragging),
                              page, text = workspace().text()] {
        return self && stillDragging() && self->destination_ == Destination::Workspace &&
               self->workspace().generation().pageIndex() == page &&
               self->workspace().text() == text;
    };
    workspace().generate({.live = true,
                          .samplePage = page,
                          .acceptSample = stillWanted,
                          .onRateLimited = std::move(forget)});
}

}  // namespace talvine::desk
