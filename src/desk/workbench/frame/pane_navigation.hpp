#pragma once

// The two ways of moving among the panes: a rail at the side, and a bar at the foot.

#include <vector>

#include "desk/kit/button.hpp"
#include "desk/workbench/workbench_state.hpp"

namespace talvine::desk {

/// The column of tools of a wide window: the editor, and each section of the settings.
class ToolRail : public QWidget {
public:
    explicit ToolRail(WorkbenchState& state);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Tool {
        kit::Button* button;
        /// None for the editor.
        std::optional<SettingsSection> section;
    };

    void select(std::optional<SettingsSection> section);
    void refresh();

    WorkbenchState& state_;
    std::vector<Tool> tools_;
};

/// The bar with which a narrow window moves among the editor, the settings and the preview.
class PaneBar : public QWidget {
public:
    explicit PaneBar(WorkbenchState& state);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    kit::AnimatedValue indicator_{this, kit::motion::kSelection};
};

/// The fine-edit inspector while glyphs are selected, which then takes the place of the tools.
std::optional<FineInspectorSlot::Inspector> activeInspector(WorkbenchState& state);

}  // namespace talvine::desk
