#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "desk/fine_edit/fine_inspector_slot.hpp"
#include "desk/kit/control.hpp"
#include "desk/services/workspace.hpp"
#include "desk/settings/workbench_settings.hpp"
#include "desk/view_models/appearance_preferences.hpp"
#include "desk/view_models/live_preview_scheduler.hpp"
#include "desk/workbench/editor/editor_text.hpp"
#include "desk/workbench/workbench_width.hpp"

namespace talvine::desk {

class UpdateController;

enum class Destination { Workspace, Guide, About };
/// What a narrow window shows of the workspace; a wide one always shows the preview too.
enum class Pane { Editor, Settings, Preview };
/// Where a step of the guide leads.
enum class GuideTarget { Editor, Layout, Preview };

/// What the application gives its main screen. All of it outlives the screen.
struct WorkbenchInputs {
    Workspace& workspace;
    AppearancePreferences& appearance;
    UpdateController& updates;
    kit::Action toggleTheme;
    Destination destination = Destination::Workspace;
};

/// The spine of the main screen: where the user is, what is locked, the text being edited and the
/// live preview. Every part of the screen reads it, and refreshes itself on `changed`.
class WorkbenchState : public QObject {
    Q_OBJECT

public:
    using Routine = SettingsHooks::Routine;

    WorkbenchState(WorkbenchInputs inputs, QWidget* screen);

    Workspace& workspace() const { return inputs_.workspace; }
    AppearancePreferences& appearance() const { return inputs_.appearance; }
    UpdateController& updates() const { return inputs_.updates; }
    bool updateAvailable() const;
    /// The widget over which dialogs open.
    QWidget* screen() const { return screen_; }
    EditorText& editor() { return editor_; }
    LivePreviewScheduler& livePreview() { return livePreview_; }
    FineInspectorSlot& fineInspector() { return fineInspector_; }

    // ---- Locks and actions

    bool busy() const { return busy_; }
    /// An action, a text preparation or the installation of an update is under way.
    bool editingLocked() const;
    /// The same, or any generation run.
    bool locked() const;
    /// The same, except that a live preview does not count.
    bool documentToolsLocked() const;
    bool generationDisabled() const;

    /// Runs one user action at a time and reports its failure. It is dropped, not queued, while
    /// another runs and, unless `allowBusy`, during a generation run.
    Task<> action(Routine routine, bool allowBusy = false);
    void notify(const Text& message) const;

    // ---- Navigation

    Destination destination() const { return destination_; }
    Pane pane() const { return pane_; }
    SettingsSection settingsSection() const { return settingsSection_; }
    bool fineFullscreen() const { return fineFullscreen_; }
    /// Lets a routine that waited notice that the user has moved on.
    int navigationSerial() const { return navigationSerial_; }
    WorkbenchWidth widthClass() const { return widthClassOf(screen_->width()); }
    /// Whether the tools and the preview stand side by side.
    bool wide() const { return !fineFullscreen_ && widthClass() != WorkbenchWidth::Compact; }
    bool guideUnread() const { return appearance().guideRead() == false; }

    void selectDestination(Destination destination);
    void selectPane(Pane pane);
    void selectSettingsSection(SettingsSection section);
    void openGuideTarget(GuideTarget target);
    void setFineFullscreen(bool on);
    /// Takes one step towards the editor; false when there is none left to take.
    bool goBack();

    void setLivePreview(bool on);
    void toggleTheme() const { inputs_.toggleTheme(); }

signals:
    void changed();
    /// The settings were rewritten from outside their fields, which must start afresh.
    void settingsReplaced();

private:
    LivePreviewScheduler::Routines livePreviewRoutines();
    std::optional<LivePreviewDraft> livePreviewDraft() const;
    void runSample(LivePreviewScheduler::StillDragging stillDragging,
                   LivePreviewScheduler::Forget forget);
    void workspaceChanged();
    /// Refreshes the screen, and then the live preview, which the change may have set free.
    void announce();
    void navigated();

    WorkbenchInputs inputs_;
    QWidget* screen_;
    EditorText editor_;
    LivePreviewScheduler livePreview_;
    FineInspectorSlot fineInspector_;
    Destination destination_;
    Pane pane_ = Pane::Editor;
    SettingsSection settingsSection_ = SettingsSection::Layout;
    int navigationSerial_ = 0;
    bool fineFullscreen_ = false;
    bool busy_ = false;
    bool restoredSettingsSeen_ = workspace().initialized();
};

/// How a routine that waits holds the state: it turns null when the screen goes.
using WorkbenchRef = QPointer<WorkbenchState>;

}  // namespace talvine::desk
