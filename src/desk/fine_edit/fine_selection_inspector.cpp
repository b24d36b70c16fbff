/*
 * Shows what is selected, with the sliders and actions that change it. The summary and the action
 * row are each built twice, in two places of the layout, and `refresh` shows the copy that fits
 * the width and height, so nothing has to move between layouts. `refresh` runs on editor changes,
 * resizes and new height limits, and does nothing during a drag. Picking a colour works through a
 * draft in the editor that is committed or cancelled when the dialog ends.
 */
#include "desk/fine_edit/fine_selection_inspector.hpp"

#include "desk/fine_edit/fine_adjustment_sliders.hpp"
#include "desk/fine_edit/fine_controls.hpp"
#include "desk/fine_edit/model/fine_editor.hpp"
#include "desk/kit/color_picker.hpp"
#include "desk/kit/kit.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr int kPinActionsFrom = 160;

// Several glyphs, or a single one outside a diagram, are counted. A single diagram glyph is the
// outline if its `illustration` is its own id, and a detail otherwise: with id 7 and illustration
// 7 it is the outline, with id 8 and illustration 7 a detail.
Text summaryOf(const FineSelection& selection) {
    const FineGlyph* glyph = selection.primaryGlyph();
    const std::size_t count = selection.selectedIds().size();
    if (count == 0) {
        return {"Tap text or a diagram detail, or drag to select.",
                "点选文字、图内标签或线条，也可拖框选择。"};
    }
    if (count > 1 || !glyph || !glyph->illustration)
        return Text{"%1 selected", "已选 %1 项"}.arg(count);
    return glyph->illustration == glyph->id ? Text{"Diagram outline", "插图线条"}
                                            : Text{"Diagram detail", "插图局部"};
}

Label* summaryLabel() {
    return label({}, type::kBodySmall)->maxLines(1);
}

QColor inkOf(const FineEditor& editor) {
    // The glyph's own colour wins; without one, the colour of the look it is drawn with is shown.
    return QColor::fromRgba(editor.primaryAdjustment().color.value_or(editor.primaryLook().color));
}

void draftColor(FineEditor& editor, const QColor& color) {
    // A glyph's own colour has no alpha: its strength stays the ink's.
    editor.adjust([&](FineAdjustment& record) { record.color = color.rgb(); });
}

}  // namespace

FineSelectionInspector::FineSelectionInspector(FineEditor* editor, const Parts& parts)
    : editor_(editor),
      hasToolRow_(parts.toolRow != nullptr),
      narrow_(parts.sidebar),
      actionsInline_(!hasToolRow_),
      summaryAbove_(summaryLabel()),
      summaryBeside_(summaryLabel()),
      perspectiveHint_(
          note({"Drag a corner to reshape the whole selection.", "拖动四角，整组选区随外框变形。"})
              ->align(Qt::AlignHCenter)),
      sliders_(fineAdjustmentSliders(editor)),
      scrollingActions_(selectionActions()),
      pinnedActions_(selectionActions()) {
    // The pinned actions lie outside the scrolling part, so they stay in view while the sliders
    // scroll.
    column(padding(6, 4),
           flexible(scrolling(column(
               spacing(4), summaryAbove_,
               row(align(Qt::AlignHCenter), spacing(8), flexible(summaryBeside_), parts.toolRow),
               parts.selectionTools, perspectiveHint_, sliders_, scrollingActions_))),
           pinnedActions_)
        .attachTo(this);

    onCompactChange(this, [this, sidebar = parts.sidebar](bool compact) {
        // A sidebar counts as narrow however wide the window is.
        narrow_ = sidebar || compact;
        refresh();
    });
    follow(editor, this, [this] { refresh(); });
}

void FineSelectionInspector::setMaxHeight(int height) {
    setMaximumHeight(height);
    // With a tool row, a limit of 150 puts the actions among the scrolling content, and 180 pins
    // them below it. Without a tool row they scroll at any height.
    actionsInline_ = !hasToolRow_ || height < kPinActionsFrom;
    refresh();
}

void FineSelectionInspector::refresh() {
    // Sliders that appear take room from the page, which must not shrink under a drag.
    if (!editor_ || editor_->isDragging()) return;
    const FineSelection& selection = editor_->selection();
    const Text summary = summaryOf(selection);
    // The summary sits beside the tool row only if there is one and the layout is wide; otherwise
    // it takes the line above.
    const bool ownLine = narrow_ || !hasToolRow_;
    summaryAbove_->setLabel(summary)
        ->align(narrow_ ? Qt::AlignHCenter : Qt::AlignLeft)
        ->setVisible(ownLine);
    summaryBeside_->setLabel(summary)->setVisible(!ownLine);
    perspectiveHint_->setVisible(hasToolRow_ && selection.tool == FineTool::Perspective);
    sliders_->setVisible(!selection.empty());
    scrollingActions_->setVisible(!selection.empty() && actionsInline_);
    pinnedActions_->setVisible(!selection.empty() && !actionsInline_);
}

// Called twice by the constructor. Each call makes its own buttons and its own refresh, so both
// rows stay current whichever one is visible.
QWidget* FineSelectionInspector::selectionActions() {
    FineEditor* editor = editor_;
    Button* ink =
        textButton({"Local ink", "局部墨色"})->id("fine-color")->onClick([this] { pickColor(); });
    Button* drawing = textButton({"Select whole diagram", "选择整幅插图"}, Icon::SelectAll)
                          ->id("fine-select-drawing")
                          ->onClick([editor] { editor->selectDrawing(); });
    Chip* snap = chip({"Snap to lines", "吸附横线"})->onToggle([editor](bool on) {
        editor->setSnapToLines(on);
    });
    Button* reset = textButton({"Reset selection", "恢复选区"}, Icon::RestartAlt)
                        ->id("fine-reset")
                        ->onClick([editor] { editor->resetSelection(); });
    QWidget* actions = wrap(spacing(4), align(Qt::AlignHCenter), ink, drawing, snap, reset);

    follow(editor, actions, [=, swatch = QColor()]() mutable {
        const FineGlyph* glyph = editor->selection().primaryGlyph();
        // The swatch starts as an invalid colour, so the first run sets the graphic; later runs
        // set it again only when the ink has changed. The lambda is mutable to remember that
        // colour between runs.
        if (std::exchange(swatch, inkOf(*editor)) != inkOf(*editor))
            ink->setGraphic(colorSwatch(swatch));
        // Offered only if the primary glyph belongs to a diagram.
        drawing->setVisible(glyph && glyph->illustration);
        snap->setSelected(editor->selection().snapToLines);
    });
    return actions;
}

Task<> FineSelectionInspector::pickColor() {
    const QPointer<FineEditor> editor = editor_;
    const std::vector<ColorPreset> swatches{{{"Black", "黑色"}, QColor(0x00, 0x00, 0x00)},
                                            {{"Blue", "蓝色"}, QColor(0x00, 0x33, 0x99)},
                                            {{"Red", "红色"}, QColor(0xB4, 0x00, 0x00)}};
    auto* dialog =
        new ColorPickerDialog("fine-color", {"Local ink", "局部墨色"}, inkOf(*editor), swatches);
    // Colours tried in the dialog show on the page as a draft, before anything is committed.
    dialog->onChange([editor](const QColor& color) {
        if (editor) draftColor(*editor, color);
    });
    const std::optional<QColor> color = co_await dialog->ask(this);
    // The wait can outlast both the inspector and the editor, so from here on the code uses the
    // local weak pointer and no member.
    if (!editor) co_return;
    if (color) {
        // Drafts the returned colour once more, so that the commit holds the dialog's answer and
        // not merely the last colour tried.
        draftColor(*editor, *color);
        editor->commitDraft();
    } else {
        // Without an answer the draft is dropped, and the colours tried leave no trace.
        editor->cancelGesture();
    }
}

}  // namespace talvine::desk
