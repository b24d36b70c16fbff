/*
 * Asks for the format in which Markdown tables are prepared, and shows the enabled packages as
 * chips for information. Apply answers with the format chosen in the dropdown. The manager button
 * runs the caller's task while this dialog stays open, and the packages it yields replace the
 * chips; they are not part of the answer.
 */
#include "desk/kit/kit.hpp"
#include "desk/studio/model/package_display.hpp"
#include "desk/studio/studio_dialogs.hpp"

namespace talvine::desk {
namespace {

using namespace kit;
using prepare::TableMode;

constexpr int kContentWidth = 500;

/// In the order of `TableMode`.
std::vector<Choice> tableFormats() {
    // Positions matter, not just the set: the index is cast from and to `TableMode`, so an entry
    // added or moved here needs the same change in the enum.
    return {{{"Handwritten table (LaTeX)", "手写表格（LaTeX）"}},
            {{"List", "清单"}},
            {{"Aligned", "空格对齐"}},
            {{"Pipe separated", "竖线分隔"}},
            {{"Plain text", "纯文本"}}};
}

class PrepareTextDialog : public Dialog<TableMode> {
public:
    PrepareTextDialog(const studio::Packages& enabled, TableMode mode, ManagePackages manage)
        : Dialog<TableMode>({"Prepare text", "整理文本"}), manage_(std::move(manage)) {
        Dropdown* format = dropdown(tableFormats())
                               ->id("prepare-table-format")
                               ->setLabel({"Markdown table format", "Markdown 表格格式"})
                               ->setIndex(static_cast<int>(mode));
        Button* manager = textButton({"Manage TeX packages", "管理 TeX 扩展包"}, Icon::Extension)
                              ->onClick([this] { managePackages(); });
        const Text explanation{
            "Clean Markdown, blank lines and separators, then convert formulas. "
            "Code is preserved. You can undo this.",
            "先清理 Markdown、空行和分隔线，再转换公式；保留代码内容，可撤销。"};
        setContent(column(spacing(12), label(explanation), packages_,
                          aligned(Qt::AlignLeft, manager), format),
                   kContentWidth);
        // `format` is captured by value, since the local pointer is gone when the button is
        // clicked; the index is read only then.
        setActions({cancelButton(), filledButton({"Apply", "应用"})->onClick([this, format] {
                        accept(static_cast<TableMode>(format->index()));
                    })});
        showPackages(enabled);
    }

private:
    // Starts from an empty row, so the constructor and a return from the manager can both use it.
    void showPackages(const studio::Packages& enabled) {
        chips_.clear();
        for (const prepare::TexPackage& package : enabled) {
            chips_.add(label(studio::displayPackageName(package), type::kLabelMedium.leading(1.8))
                           ->maxLines(1)
                           ->pill(&ColorScheme::secondaryContainer)
                           ->color(&ColorScheme::onSecondaryContainer));
        }
        // Hides the heading along with the chips.
        packages_->setVisible(!enabled.empty());
    }

    Task<> managePackages() {
        // Taken before the wait, during which the dialog may be closed or destroyed. `self` is
        // tested first, because `isOpen()` already needs a living object.
        const QPointer<PrepareTextDialog> self(this);
        const studio::Packages enabled = co_await manage_();
        if (self && isOpen()) showPackages(enabled);
    }

    ManagePackages manage_;
    // Must be declared before `packages_`, whose initializer puts it into the column.
    Layout chips_ = wrap(spacing(6));
    QWidget* packages_ =
        column(spacing(8), label({"Enabled packages", "已启用扩展包"}, type::kLabelLarge), chips_);
};

}  // namespace

Task<std::optional<TableMode>> showPrepareTextDialog(QWidget* from, const studio::Packages& enabled,
                                                     TableMode initialMode, ManagePackages manage) {
    return (new PrepareTextDialog(enabled, initialMode, std::move(manage)))->ask(from);
}

}  // namespace talvine::desk
