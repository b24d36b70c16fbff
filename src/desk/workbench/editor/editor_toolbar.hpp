#pragma once

#include <vector>

#include "desk/kit/button.hpp"
#include "desk/workbench/workbench_state.hpp"

namespace talvine::desk {

/// One editing tool.
struct EditorAction {
    Text label;
    kit::Icon icon;
    /// The lock that disables it.
    bool (WorkbenchState::*lock)() const;
    kit::Action onSelected;
    QString identifier;
    /// Shown under the label in the tools sheet.
    Text description;
};

/// Every tool where there is room; elsewhere the first, and a button that lists them in a sheet.
class EditorToolbar : public QWidget {
public:
    EditorToolbar(WorkbenchState& state, std::vector<EditorAction> actions);

protected:
    void resizeEvent(QResizeEvent*) override { refresh(); }

private:
    bool isEnabled(const EditorAction& action) const { return !(state_.*action.lock)(); }
    void refresh();
    void openSheet();

    WorkbenchState& state_;
    std::vector<EditorAction> actions_;
    std::vector<kit::Button*> buttons_;
    kit::Button* sheetButton_;
};

}  // namespace talvine::desk
