/*
 * Builds a button for each editing action and chooses, by the room there is, which of them show.
 * Buttons and actions are parallel lists matched by index, so they must keep the same order and
 * length. A refresh runs on each resize and each change of the workbench state, and sets both
 * visibility and lock. The sheet repeats the whole list as rows, which follow the locks by
 * themselves while it is open.
 */
#include "desk/workbench/editor/editor_toolbar.hpp"

#include "desk/kit/kit.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr int kAllToolsFrom = 600;
constexpr SheetFrame::Extents kSheetExtents{.initial = 0.65, .smallest = 0.35, .largest = 0.9};

Text title() {
    return {"Editing tools", "编辑工具"};
}

Button* toolButton(const Text& label, Icon icon) {
    return textButton(label, icon)->graphicSize(20)->inset(8);
}

}  // namespace

EditorToolbar::EditorToolbar(WorkbenchState& state, std::vector<EditorAction> actions)
    : state_(state),
      actions_(std::move(actions)),
      sheetButton_(toolButton(title(), Icon::EditNote)->id("editor-tools")) {
    for (const EditorAction& action : actions_) {
        buttons_.push_back(toolButton(action.label, action.icon)
                               ->accessibleId(action.identifier)
                               ->onClick(action.onSelected));
    }
    sheetButton_->onClick([this] { openSheet(); });
    wrap(spacing(4), buttons_, sheetButton_).attachTo(this);
    connect(&state, &WorkbenchState::changed, this, &EditorToolbar::refresh);
}

void EditorToolbar::refresh() {
    // Both conditions must hold: in an expanded workbench, a toolbar 599 wide still shows the
    // first tool and the sheet button, while at 600 each tool gets its own button.
    const bool showsAll =
        state_.widthClass() == WorkbenchWidth::Expanded && width() >= kAllToolsFrom;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        buttons_[i]->setVisible(showsAll || i == 0);
        buttons_[i]->setEnabled(isEnabled(actions_[i]));
    }
    sheetButton_->setVisible(!showsAll);
}

void EditorToolbar::openSheet() {
    auto* sheet = new SheetFrame(motion::kUnfold);
    const Text hint{"Choose a tool. Text changes can be undone in the editor.",
                    "选择需要的工具，修改后的文字可以在编辑器中撤销。"};
    const Layout list =
        column(padding(8, 0, 8, 16),
               column(padding(16, 0, 16, 8), spacing(4), label(title(), type::kTitleLarge),
                      label(hint)->color(&ColorScheme::onSurfaceVariant)));
    for (const EditorAction& action : actions_) {
        ListRow* entry = listRow(action.label, action.icon)
                             ->setSubtitle(action.description)
                             ->id(action.identifier)
                             ->onClick([sheet, run = action.onSelected] {
                                 sheet->dismiss();
                                 run();
                             });
        // The row is the context of the connection, so Qt drops it when the row is destroyed. The
        // signal reports later changes, hence the direct call for the lock as it stands now.
        const auto followLock = [this, entry, action] { entry->setEnabled(isEnabled(action)); };
        connect(&state_, &WorkbenchState::changed, entry, followLock);
        followLock();
        list.add(entry);
    }
    sheet->setContent(list);
    sheet->setDraggable(kSheetExtents);
    state_.screen()->setFocus();
    sheet->open(this);
}

}  // namespace talvine::desk
