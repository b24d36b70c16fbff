#pragma once

#include <array>
#include <functional>

#include "desk/async/async.hpp"
#include "desk/kit/surface.hpp"
#include "desk/models/failure.hpp"

namespace talvine::desk {

class SettingsActions;
class SettingsFields;
class Workspace;

namespace kit {
class Dropdown;
}

enum class SettingsSection { Layout, Paper, Ink, Presets };

struct SettingsSectionInfo {
    SettingsSection section;
    /// The last part of the identifiers of the controls that lead to it.
    QString name;
    Text label;
    kit::Icon icon;
};

/// In the order of the enumeration.
const std::array<SettingsSectionInfo, 4>& settingsSections();

/// What the settings panel needs from the workbench. All of it must outlive the panel.
struct SettingsHooks {
    using Routine = std::function<Task<Outcome<>>()>;

    /// Runs a routine as a user action: not while another runs, and with its failure reported.
    std::function<void(Routine)> action;
    kit::Action adjustPaperArea;
    /// A drag of a spacing slider has started or ended.
    std::function<void(bool)> setDragging;
    std::function<void(SettingsSection)> selectSection;
};

struct SettingsPanelState {
    SettingsSection section = SettingsSection::Layout;
    /// Editing is locked.
    bool locked = false;
    /// The tool rail chooses the section; otherwise the panel has a chooser of its own.
    bool wide = true;
    bool livePreview = false;

    bool operator==(const SettingsPanelState&) const = default;
};

/// The settings panel: four sections, of which one shows. It edits the workspace and follows its
/// changes by itself.
class WorkbenchSettings : public kit::WorkbenchPanel {
public:
    WorkbenchSettings(Workspace& workspace, SettingsHooks hooks);

    void setState(const SettingsPanelState& state);

    /// The small picture of the current page, which the narrow panel shows above the layout
    /// section while live preview is on. Given once; its owner keeps it current.
    void setCompactPreview(QWidget* preview);

    /// Starts the fields afresh, after the settings were restored or rewritten from outside them.
    void renewFields();

private:
    QWidget* sectionChooser();
    void refresh();
    bool showsCompactPreview() const;

    SettingsPanelState state_;
    SettingsHooks hooks_;
    SettingsFields* fields_;
    SettingsActions* actions_;
    kit::Dropdown* chooser_ = nullptr;
    QWidget* previewStrip_;
    std::vector<QWidget*> sections_;
};

}  // namespace talvine::desk
