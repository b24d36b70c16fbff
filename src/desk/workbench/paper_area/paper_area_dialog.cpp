/*
 * Runs the dialog in which the user marks the writing area, and writes the result into the
 * workspace settings. Each change of the selection, the mode or the row count ends in refresh(),
 * which derives the layout anew and passes it to the surface, the status text and the Apply
 * button. The dialog answers with parameter values and leaves the workspace alone;
 * adjustPaperArea() applies them once the answer is there. As it waits in between, it checks the
 * state again before it writes.
 */
#include "desk/workbench/paper_area/paper_area_dialog.hpp"

#include "desk/kit/kit.hpp"
#include "desk/services/picture.hpp"
#include "desk/services/workspace_documents.hpp"
#include "desk/workbench/paper_area/paper_surface.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr int kSmallestSide = 16;
constexpr int kDialogWidth = 680;
constexpr int kInset = 20;
constexpr double kHighestSurface = 540;
constexpr int kRowsFieldWidth = 145;

Text hintFor(bool lasso) {
    if (lasso) {
        return {
            "Trace an area on the paper. Writing lines fit inside the largest rectangle in the "
            "lasso.",
            "沿纸面拖动圈出区域。书写横线会排在圈内最大的矩形中。"};
    }
    return {
        "Drag to draw a box, or move its corners. Align the top and bottom with the first and last "
        "writing lines, then check the row count.",
        "在纸图上拖出选框，或拖动四角微调。上、下边对准第一条和最后一条可写横线，再检查行数。"};
}

Text statusFor(const std::optional<PaperAreaLayout>& layout) {
    if (layout) return Text{"Line spacing %1 px", "行距 %1 px"}.arg(layout->lineSpacing);
    return {"Select at least two rows and leave a line of space above the first rule.",
            "选出至少两行，并在首条线之上留出一行的位置。"};
}

/// Answers with the parameter values of the chosen area.
class PaperAreaDialog : public Dialog<Fields> {
public:
    // The surface keeps a reference to `selection_`, so that member has to be declared before
    // `surface_`. The callback uses members that are set up later still, which works because the
    // surface calls it on pointer and window events, not while it is being constructed.
    PaperAreaDialog(const QByteArray& imageBytes, QSize imageSize, const Fields& values)
        : selection_(imageSize, values),
          surface_(new PaperSurface(imageBytes, selection_, [this] { refresh(); })) {
        ChoiceStrip* mode = segmentedButton({{{"Box select", "框选"}}, {{"Lasso", "自由圈选"}}});
        // Switching the mode discards neither shape: box and lasso are both there when the user
        // comes back to them.
        mode->onChange([this](int index) {
            selection_.setLasso(index == 1);
            refresh();
        });
        rows_->id("paper-area-rows")->keyboard(Qt::ImhDigitsOnly)->onChange([this](const QString&) {
            rowsEdited_ = true;
            refresh();
        });
        // The layout can be dereferenced unchecked because refresh() enables this button only
        // while there is one. Anything that changes the area or the rows must therefore call
        // refresh().
        apply_->id("paper-area-apply")->onClick([this] { accept(currentLayout()->values()); });

        QWidget* body = scrolling(
            column(padding(kInset), spacing(12),
                   label({"Select the writing area", "框选书写区域"}, type::kHeadlineSmall),
                   aligned(Qt::AlignLeft, mode), hint_, centered(surface_),
                   row(spacing(16), fixedWidth(kRowsFieldWidth, rows_), expanded(status_)),
                   wrap(spacing(8), align(Qt::AlignRight), cancelButton(), apply_)));
        setBody(body, {kDialogWidth, QWIDGETSIZE_MAX});
        // The surface depends on the width of the panel and the height of the dialog, so both
        // resizes are followed.
        onResize(body, [this](QSize) { fitSurface(); });
        onResize(this, [this](QSize) { fitSurface(); });
        refresh();
    }

private:
    // An empty field gives 0, which paperAreaLayout() rejects as too few rows.
    int rowCount() const { return rows_->text().toInt(); }

    std::optional<PaperAreaLayout> currentLayout() const {
        const std::optional<QRectF> area = selection_.writingArea();
        if (!area) return std::nullopt;
        return paperAreaLayout(*area, selection_.picture(), rowCount(), selection_.lasso());
    }

    void fitSurface() {
        // The inset is taken off on both sides, so a panel 680 wide leaves 640. The height is at
        // most half of the dialog's: 400 in a dialog 800 high, and never above 540.
        surface_->fitInto(
            QSizeF(panelWidget()->width() - 2 * kInset, std::min(kHighestSurface, height() / 2.0)));
    }

    void refresh() {
        // This has to come before currentLayout(), which reads the row count back from the field.
        // A lasso without an area empties the field.
        if (!rowsEdited_) rows_->setText(selection_.suggestedRows());
        const std::optional<PaperAreaLayout> layout = currentLayout();
        hint_->setLabel(hintFor(selection_.lasso()));
        surface_->showLines(layout, rowCount());
        status_->setLabel(statusFor(layout));
        apply_->setEnabled(layout.has_value());
    }

    PaperAreaSelection selection_;
    PaperSurface* surface_;
    Label* hint_ = label()->color(&ColorScheme::onSurfaceVariant);
    TextField* rows_ = textField({"Writing rows", "书写行数"});
    Label* status_ = label();
    Button* apply_ = filledButton({"Apply writing area", "应用书写区域"});
    /// Once the user has typed a number of rows, suggestions no longer replace it.
    bool rowsEdited_ = false;
};

}  // namespace

Task<> adjustPaperArea(WorkbenchRef state) {
    // Kept as an own copy, since the workspace's paper may change while the dialog is open.
    const std::optional<Upload> paper = state->workspace().background();
    if (!paper || state->locked()) co_return;
    const Outcome<QSize> size = pictureSize(paper->bytes());
    // Besides unreadable pictures this turns away tiny ones, so the surface never divides by a
    // width of zero.
    if (!size || std::min(size->width(), size->height()) < kSmallestSide) {
        co_return state->notify({"Could not open this paper image. Upload it again.",
                                 "无法打开纸张图片，请重新上传。"});
    }

    auto* dialog = new PaperAreaDialog(paper->bytes(), *size, state->workspace().settings().values);
    const std::optional<Fields> area = co_await dialog->ask(state->screen());
    // The wait may have outlived the state, ended without an answer, or seen the workspace become
    // locked. The state is tested first because the last check uses it.
    if (!state || !area || state->locked()) co_return;
    if (WorkspaceDocuments(state->workspace()).applyPaperArea(*paper, *area)) {
        // The settings pane answers this signal by renewing its fields, which would otherwise
        // still show the old margins.
        emit state->settingsReplaced();
        state->notify({"Writing area updated. Generate a preview to see the result.",
                       "书写区域已更新。生成预览可查看效果。"});
    }
}

}  // namespace talvine::desk
