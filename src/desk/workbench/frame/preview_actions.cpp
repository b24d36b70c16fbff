/*
 * Builds the switches and buttons around the preview and keeps them in step with the workbench
 * state. A button click that starts a run ends in generate() with its goal, whether the export
 * buttons sit in a caller's layout or in the sheet that the compact form opens. The switches write
 * to the state or to the workspace settings, and refresh() reads both back on the changed signal,
 * so the state and not the widget decides what is shown.
 */
#include "desk/workbench/frame/preview_actions.hpp"

#include "desk/kit/kit.hpp"
#include "desk/workbench/generation_actions.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

/// With more pages than this, a live preview of all of them is noticeably slow.
constexpr int kMostQuickPages = 3;

/// Keeps the button disabled whenever no run may start.
Button* whileAvailable(WorkbenchState& state, Button* button) {
    // Called once by hand because the signal reports later changes only. The button is also the
    // context object of the connection, so Qt drops the connection when the button is destroyed
    // and the captured pointer is not used after that.
    const auto refresh = [&state, button] { button->setEnabled(!state.generationDisabled()); };
    QObject::connect(&state, &WorkbenchState::changed, button, refresh);
    refresh();
    return button;
}

Button* generateButton(WorkbenchState& state) {
    return whileAvailable(state, filledButton({"Generate preview", "生成预览"}, Icon::Visibility))
        ->id("generate-preview")
        ->accessibleId("preview-btn")
        ->onClick([&state] { generate(&state, GenerationGoal::Preview); });
}

void openExportSheet(WorkbenchState& state) {
    auto* sheet = new SheetFrame;
    // The sheet is handed over as the step before the export, so it starts to close before the run
    // begins.
    sheet->setContent(wrap(padding(16), spacing(8), align(Qt::AlignHCenter),
                           exportButtons(state, [sheet] { sheet->dismiss(); })));
    sheet->open(state.screen());
}

class PreviewActions : public QWidget {
public:
    PreviewActions(WorkbenchState& state, bool compact) : state_(state), compact_(compact) {
        live_ = chip({"Live preview", "即时预览"})->id("live-preview")->onToggle([&state](bool on) {
            state.setLivePreview(on);
        });
        allPages_ = chip({"Preview all pages", "预览全部页面"})
                        ->id("full-preview")
                        ->onToggle([&workspace = state.workspace()](bool on) {
                            // The setting is written first, so that it already holds the new value
                            // when edit() is called.
                            workspace.settings().fullPreview = on;
                            workspace.edit();
                        });
        export_ = whileAvailable(state, textButton({"Export", "导出"}, Icon::IosShare))
                      ->id("open-export")
                      ->onClick([&state] { openExportSheet(state); });
        const Qt::Alignment side = compact ? Qt::AlignHCenter : Qt::AlignRight;
        slowHint_ = column(padding(0, 4),
                           note({"Turn off all-page preview for faster updates on long documents.",
                                 "多页内容更新较慢，可关闭全部页面预览。"})
                               ->id("long-live-preview")
                               ->align(side));
        column(wrap(spacing(6, 4), align(side), live_, allPages_, generateButton(state), export_),
               slowHint_)
            .attachTo(this);
        connect(&state, &WorkbenchState::changed, this, &PreviewActions::refresh);
    }

private:
    void refresh() {
        const Workspace& workspace = state_.workspace();
        // The wide form shows its switches on every pane, the compact one on the preview pane
        // only.
        const bool showsChips = !compact_ || state_.pane() == Pane::Preview;
        const bool live = state_.livePreview().enabled();
        const bool allPages = workspace.settings().fullPreview;
        live_->setSelected(live)->setVisible(showsChips);
        allPages_->setSelected(allPages)->setVisible(showsChips);
        // The wide form keeps this button hidden, whichever pane is on show.
        export_->setVisible(compact_ && showsChips);
        // Needs both switches on and more pages than the limit: with both on, 3 pages show no hint
        // and 4 do.
        slowHint_->setVisible(showsChips && live && allPages &&
                              workspace.generation().pages().size() > kMostQuickPages);
    }

    WorkbenchState& state_;
    bool compact_;
    Chip* live_;
    Chip* allPages_;
    Button* export_;
    QWidget* slowHint_;
};

}  // namespace

QWidget* previewActions(WorkbenchState& state, bool compact) {
    return new PreviewActions(state, compact);
}

// The callback arrives by reference but each click handler keeps its own copy, so a caller may
// pass a temporary. An empty one is skipped at the click.
std::vector<QWidget*> exportButtons(WorkbenchState& state, const Action& beforeExport) {
    const auto button = [&](const Text& label, Icon icon, GenerationGoal goal) {
        return whileAvailable(state, outlinedButton(label, icon))
            ->onClick([&state, beforeExport, goal] {
                if (beforeExport) beforeExport();
                generate(&state, goal);
            });
    };
    return {
        button({"Export PDF", "导出 PDF"}, Icon::PictureAsPdf, GenerationGoal::Pdf)
            ->id("export-pdf")
            ->accessibleId("generate-pdf-btn"),
        button({"Export images ZIP", "导出图片 ZIP"}, Icon::FolderZip, GenerationGoal::ImagesZip)
            ->id("export-zip")
            ->accessibleId("generate-image-btn")};
}

}  // namespace talvine::desk
