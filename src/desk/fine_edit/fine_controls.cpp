/*
 * Builds the controls that choose a tool, step the local history and zoom the canvas. A click on a
 * tool calls the editor and leaves the control's look alone; the refresh that `follow` ties to the
 * editor's `changed` signal then reads the tool and the selection back, so several controls for
 * one tool agree. Zoom and fit go straight to the canvas. The wide and the compact selector are
 * both built from the same tool table, and the window's width decides which of them shows.
 */
#include "desk/fine_edit/fine_controls.hpp"

#include "desk/fine_edit/fine_canvas.hpp"
#include "desk/kit/kit.hpp"
#include "desk/kit/paint.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

// Compared with the width of the whole window: 899 counts as compact, 900 does not.
constexpr int kCompactBelow = 900;
constexpr double kZoomStep = 1.25;
constexpr int kToolRowWidth = 540;
constexpr int kNarrowestSegments = 420;

struct ToolEntry {
    FineTool tool;
    const char* name;
    Icon icon;
    Text shortLabel;
    // Falls back to the short label, which works because `shortLabel` is declared, and so
    // initialised, first. Box gives both texts, Lasso just one.
    Text label = shortLabel;
};

/// Pan comes first, and only the full-screen bar lists it.
const std::vector<ToolEntry>& tools() {
    // Built once and never changed, so spans and references into it stay good after the call.
    static const std::vector<ToolEntry> entries{
        {FineTool::Pan, "pan", Icon::PanTool, {"Pan", "平移"}},
        {FineTool::Select, "select", Icon::TouchApp, {"Select", "点选"}},
        {FineTool::Box, "box", Icon::HighlightAlt, {"Box", "框选"}, {"Box select", "框选"}},
        {FineTool::Lasso, "lasso", Icon::Gesture, {"Lasso", "自由圈选"}},
        {FineTool::Move, "move", Icon::OpenWith, {"Move", "移动"}},
        {FineTool::Perspective,
         "perspective",
         Icon::Transform,
         {"Perspective", "透视"},
         {"Corner perspective", "四角透视"}},
    };
    return entries;
}

std::span<const ToolEntry> selectionTools() {
    // Drops Pan by its position, so Pan must stay at index 0 of `tools()`. Index 0 of the result
    // is Select.
    return std::span(tools()).subspan(1);
}

// Move and Perspective need something selected to act on; the other tools are available with an
// empty selection too.
bool isAvailable(FineTool tool, const FineEditor& editor) {
    return !editor.selection().empty() || (tool != FineTool::Move && tool != FineTool::Perspective);
}

/// Makes a control choose a tool, and show whether that is chosen and available.
template <class Control>
Control* choosing(FineTool tool, FineEditor* editor, Control* control) {
    // The control is also the owner, so the refresh stops when the control goes and its bare
    // pointer is not used after that.
    follow(editor, control, [=] {
        control->setSelected(editor->selection().tool == tool);
        control->setEnabled(isAvailable(tool, *editor));
    });
    return control->onClick([=] { editor->setTool(tool); });
}

QWidget* toolChips(FineEditor* editor) {
    const Layout chips = wrap(spacing(4), align(Qt::AlignHCenter));
    for (const ToolEntry& entry : selectionTools()) {
        chips.add(choosing(entry.tool, editor, chip(entry.label)->withoutCheck()->compact()));
    }
    return chips;
}

QWidget* toolSegments(FineEditor* editor) {
    std::vector<Choice> choices;
    for (const ToolEntry& entry : selectionTools()) {
        choices.push_back({entry.label});
    }
    ChoiceStrip* segments = segmentedButton(choices)->onChange(
        [editor](int index) { editor->setTool(selectionTools()[index].tool); });
    follow(editor, segments, [=] {
        // Pan has no segment, so while Pan is the tool this stays 0 and the strip shows Select.
        int chosen = 0;
        for (int index = 0; const ToolEntry& entry : selectionTools()) {
            if (entry.tool == editor->selection().tool) chosen = index;
            // The index moves on here, after the line above has compared and used it.
            segments->setChoiceEnabled(index++, isAvailable(entry.tool, *editor));
        }
        segments->setIndex(chosen);
    });
    // Scrolling hides a tool, so the segments first give up the room around their labels.
    QWidget* strip = scrollingSideways(row(align(Qt::AlignHCenter), segments));
    onResize(strip, [segments](QSize size) {
        // At a scale of 1, a strip 500 wide limits the segments to 500, while one 300 wide still
        // allows them 420 and leaves the rest to scrolling.
        segments->setMaximumWidth(std::max<int>(size.width(), theme::scaled(kNarrowestSegments)));
    });
    return strip;
}

class ToolButton : public Pressable<ToolButton> {
public:
    explicit ToolButton(const ToolEntry& entry) : icon_(entry.icon) {
        setLabel(entry.shortLabel)->id(QString("fullscreen-fine-tool-") + entry.name);
    }

    QSize sizeHint() const override {
        // The six tools share 540, so a button asks for a width of 90.
        return {kToolRowWidth / static_cast<int>(tools().size()),
                kIconSize + type::kLabelSmall.linePixels() + 2 * kInset};
    }
    // With no minimum width the row can squeeze its buttons below 90; `paintEvent` then shrinks
    // the label to fit.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const QColor content = contentColor(
            this, isSelected() ? colors().onSecondaryContainer : colors().onSurfaceVariant);
        QPainter painter(this);
        if (isSelected()) fillRounded(painter, rect(), kRadius, colors().secondaryContainer);
        // The state layer goes over the selected fill and under the icon and label, so it tints
        // the background without covering the content.
        fillRounded(painter, rect(), kRadius, stateLayer(content));
        const int iconLeft = (width() - kIconSize) / 2;
        paintIcon(painter, icon_, QRectF(iconLeft, kInset, kIconSize, kIconSize), content);

        const QString text = caption().str();
        // Scales the label down, never up. A button 40 wide leaves 32 for the text, so a label 64
        // wide is drawn at half size. The inner floor of 1 keeps the font size above zero in a
        // button narrower than its insets.
        const double fit = std::min(
            1.0, std::max(1.0, width() - 2.0 * kInset) / textWidth(text, type::kLabelSmall));
        paintText(painter, rect().adjusted(0, kInset + kIconSize, 0, -kInset), text,
                  type::kLabelSmall.sized(type::kLabelSmall.size * fit), content, Qt::AlignHCenter);
    }

private:
    static constexpr int kIconSize = 18;
    static constexpr int kInset = 4;
    static constexpr int kRadius = 8;

    Icon icon_;
};

Layout historyActions(FineEditor* editor) {
    Button* undo = iconButton(Icon::Undo, {"Undo local edit", "撤销局部修改"})
                       ->id("fine-undo")
                       ->onClick([editor] { editor->stepHistory(false); });
    Button* redo = iconButton(Icon::Redo, {"Redo local edit", "重做局部修改"})
                       ->id("fine-redo")
                       ->onClick([editor] { editor->stepHistory(true); });
    // One refresh serves both buttons. It is owned by `undo`, which shares a row with `redo`.
    follow(editor, undo, [=] {
        undo->setEnabled(editor->inputs().canUndo);
        redo->setEnabled(editor->inputs().canRedo);
    });
    return row(undo, redo);
}

Button* zoomInButton(FineCanvas* canvas) {
    return iconButton(Icon::ZoomIn, {"Zoom in", "放大"})->onClick([canvas] {
        canvas->zoomBy(kZoomStep);
    });
}

Button* zoomOutButton(FineCanvas* canvas) {
    return iconButton(Icon::ZoomOut, {"Zoom out", "缩小"})->onClick([canvas] {
        // The inverse of a step in, 0.8 against 1.25, so one step each way returns to the same
        // zoom unless a limit was reached.
        canvas->zoomBy(1 / kZoomStep);
    });
}

}  // namespace

// `owner` is the connection's context object, so Qt drops the connection when it is destroyed.
// `refresh` may therefore hold bare pointers to the owner and to whatever lives as long. The
// direct call gives a new control its state before the editor first changes.
void follow(FineEditor* editor, QObject* owner, const Action& refresh) {
    QObject::connect(editor, &FineEditor::changed, owner, refresh);
    refresh();
}

void onCompactChange(QWidget* widget, std::function<void(bool)> changed) {
    onResize(widget, [widget, changed = std::move(changed)](QSize) {
        changed(widget->window()->width() < kCompactBelow);
    });
}

QWidget* fineToolSelector(FineEditor* editor) {
    QWidget* chips = toolChips(editor);
    QWidget* segments = toolSegments(editor);
    QWidget* selector = column(padding(0, 4), chips, segments);
    // Starts in the wide arrangement; until the first resize reports the window's width, both
    // would otherwise show.
    chips->hide();
    onCompactChange(selector, [=](bool compact) {
        chips->setVisible(compact);
        segments->setVisible(!compact);
    });
    return selector;
}

QWidget* fineToolRow(FineEditor* editor, FineCanvas* canvas) {
    Button* pan = iconButton(Icon::PanTool, {"Pan canvas", "平移画布"})->onClick([editor] {
        // Switching Pan off leads to Select, not to the tool used before: Lasso, then Pan, then
        // Pan again ends at Select.
        editor->setTool(editor->selection().tool == FineTool::Pan ? FineTool::Select
                                                                  : FineTool::Pan);
    });
    follow(editor, pan, [=] { pan->setSelected(editor->selection().tool == FineTool::Pan); });
    return row(historyActions(editor), zoomOutButton(canvas), zoomInButton(canvas), pan);
}

QWidget* fineFullscreenTools(FineEditor* editor) {
    const Layout buttons = row(padding(4, 2));
    for (const ToolEntry& entry : tools()) {
        buttons.add(expanded(choosing(entry.tool, editor, new ToolButton(entry))));
    }
    return maxWidth(kToolRowWidth, buttons);
}

QWidget* fineFullscreenActions(FineEditor* editor, FineCanvas* canvas, QWidget* last) {
    Button* fit = iconButton(Icon::FitScreen, {"Fit page", "适合页面"})->onClick([canvas] {
        canvas->fitPage();
    });
    return row(historyActions(editor), zoomOutButton(canvas), fit, zoomInButton(canvas), last);
}

}  // namespace talvine::desk
