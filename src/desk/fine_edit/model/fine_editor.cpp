/*
 * Turns pointer, key and slider input into changes computed from the host's committed adjustments.
 * Pointer moves and sliders pass through setDraft, which rebuilds the visible adjustments and
 * emits changed; releases, arrow keys and resets go through finish to the host. The host's answer
 * comes back by setInputs, possibly while its callback is still running, so the order of state
 * changes around those callbacks matters.
 */
#include "desk/fine_edit/model/fine_editor.hpp"

#include "desk/preview/page/ink_compositing.hpp"

namespace talvine::desk {
namespace {

constexpr int kLargeNudge = 10;

std::optional<QPointF> directionOf(int key) {
    switch (key) {
        case Qt::Key_Left: return QPointF(-1, 0);
        case Qt::Key_Right: return QPointF(1, 0);
        case Qt::Key_Up: return QPointF(0, -1);
        case Qt::Key_Down: return QPointF(0, 1);
        default: return std::nullopt;
    }
}

// Control or Meta with Z undoes; with Y, or with Shift and Z, it redoes.
bool isHistoryKey(int key, Qt::KeyboardModifiers modifiers) {
    return modifiers.testAnyFlags(Qt::ControlModifier | Qt::MetaModifier) &&
           (key == Qt::Key_Z || key == Qt::Key_Y);
}

}  // namespace

FineEditor::FineEditor(FinePagePtr page, QObject* parent)
    : QObject(parent), selection_(std::move(page)) {}

void FineEditor::setInputs(FineEditInputs inputs) {
    // Compared before inputs_ is overwritten. A range that is resent unchanged must not replace
    // what the user has since selected on the canvas.
    if (inputs.sourceRange && inputs.sourceRange != inputs_.sourceRange)
        selection_.selectSource(*inputs.sourceRange);
    inputs_ = std::move(inputs);
    // Lays the current draft over the new adjustments, so a gesture in progress stays visible.
    setDraft(std::move(draft_));
}

void FineEditor::setPageSize(QSizeF size) {
    if (std::exchange(pageSize_, size) != size) emit changed();
}

std::optional<FineQuad> FineEditor::frameCorners() const {
    if (selection_.tool != FineTool::Perspective) return std::nullopt;
    // Until a projection has been accepted, the frame comes from the committed adjustments.
    if (cornerDrag_ && cornerDrag_->last) return cornerDrag_->last->corners;
    const auto frame = selection_.perspectiveFrame(inputs_.adjustments);
    return frame ? std::optional(frame->corners) : std::nullopt;
}

FineAdjustment FineEditor::primaryAdjustment() const {
    return selection_.empty() ? FineAdjustment() : visible_.of(selection_.selectedIds().front());
}

InkLook FineEditor::primaryLook() const {
    const FineGlyph* glyph = selection_.primaryGlyph();
    return glyph ? fineInkLook(*glyph, inputs_.inkLook) : inputs_.inkLook;
}

int FineEditor::transformValue(Transform kind) const {
    return activeTransform_ && activeTransform_->first == kind ? activeTransform_->second : 0;
}

// Refuses a second pointer while a drag is running, which keeps the two kinds of drag from
// existing together. With the perspective tool, a press out of reach of the corners starts
// nothing.
bool FineEditor::down(const FinePointer& pointer) {
    if (!canEdit() || selection_.tool == FineTool::Pan || isDragging()) return false;
    if (selection_.tool == FineTool::Perspective) {
        cornerDrag_ =
            FineCornerDrag::hit(pointer, selection_.perspectiveFrame(inputs_.adjustments));
        return cornerDrag_.has_value();
    }
    selectionDrag_ = FineSelectionDrag::begin(selection_, inputs_.adjustments, pointer);
    return true;
}

void FineEditor::move(const FinePointer& pointer) {
    if (cornerDrag_ && cornerDrag_->press.id == pointer.id) {
        cornerDrag_->project(selection_, inputs_.adjustments, pointer.onPage, pageSize_);
        // A refused projection leaves `last` as it was, so the draft stays at the last accepted
        // position.
        if (cornerDrag_->last) setDraft(cornerDrag_->last->adjustments);
        return;
    }
    if (!selectionDrag_ || !selectionDrag_->acceptsMove(pointer)) return;
    // Comes before `moved` is set, as it acts only on the first accepted move, and before
    // moveSelection, which must move the newly selected glyph. The host hears of it last, once the
    // draft is in place.
    const bool reselected = selectionDrag_->selectMoveTarget(selection_);
    selectionDrag_->moved = true;
    selectionDrag_->outline(pointer);
    setDraft(selectionDrag_->action == FineDragAction::Move ? moveSelection(pointer) : draft_);
    if (reselected) reportSelection();
}

void FineEditor::up(const FinePointer& pointer) {
    FineChanges changes;
    bool reselected = false;
    if (cornerDrag_ && cornerDrag_->press.id == pointer.id) {
        // Projects once more, since the release may be at a point that no move reported.
        cornerDrag_->project(selection_, inputs_.adjustments, pointer.onPage, pageSize_);
        if (cornerDrag_->last) changes = cornerDrag_->last->adjustments;
        if (!changes.empty()) selection_.rememberCorner(cornerDrag_->frame, *cornerDrag_->last);
    } else if (!selectionDrag_ || selectionDrag_->press.id != pointer.id) {
        return;
    } else if (selectionDrag_->moved && selectionDrag_->action == FineDragAction::Move) {
        changes = moveSelection(pointer);
    } else {
        reselected =
            selectionDrag_->finishSelection(selection_, inputs_.adjustments, pointer.onPage);
    }
    // The commit goes out before the draft is dropped. If the host answers at once with new
    // adjustments, the glyphs do not jump back to their old places in between.
    finish(changes);
    if (reselected) reportSelection();
    cancelGesture();
}

void FineEditor::cancelGesture() {
    selectionDrag_.reset();
    cornerDrag_.reset();
    activeTransform_.reset();
    setDraft({});
}

FineChanges FineEditor::moveSelection(const FinePointer& pointer) const {
    return selection_.move(inputs_.adjustments, pointer.onPage - selectionDrag_->press.onPage,
                           pageSize_, !pointer.modifiers.testFlag(Qt::AltModifier));
}

bool FineEditor::takesKey(int key, Qt::KeyboardModifiers modifiers) const {
    if (!directionOf(key)) return key == Qt::Key_Escape || isHistoryKey(key, modifiers);
    return !selection_.empty() && selection_.tool != FineTool::Perspective && !pageSize_.isEmpty();
}

// Arrow keys commit each step at once, without a draft: 1 page pixel, or 10 with Shift.
bool FineEditor::key(int key, Qt::KeyboardModifiers modifiers) {
    if (!takesKey(key, modifiers)) return false;
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    if (const std::optional<QPointF> direction = directionOf(key)) {
        const QPointF offset = *direction * (shift ? kLargeNudge : 1);
        finish(selection_.move(inputs_.adjustments, offset, pageSize_, false));
    } else if (key == Qt::Key_Escape) {
        escape();
    } else {
        // A corner drag projects from the frame at its press, which may no longer match the
        // adjustments after a history step.
        if (cornerDrag_) cancelGesture();
        stepHistory(key == Qt::Key_Y || shift);
    }
    return true;
}

// Steps back one stage at a time with the perspective tool: the first Escape drops a corner drag,
// the next returns to Select, and a third clears the selection.
void FineEditor::escape() {
    if (selection_.tool != FineTool::Perspective) return clearSelection();
    if (!cornerDrag_) selection_.tool = FineTool::Select;
    cancelGesture();
}

void FineEditor::adjust(const FineSelection::Edit& edit) {
    setDraft(selection_.change(inputs_.adjustments, edit));
}

// The other two transforms are passed as 0. Each value counts from the committed state: an angle
// slider at 5 and then 8 gives 8, not 13. When the selection refuses the transform, the earlier
// value and draft stay, and the changed signal lets the slider return to them.
void FineEditor::transform(Transform kind, int value) {
    const auto valueOf = [&](Transform which) { return which == kind ? value : 0; };
    std::optional<FineChanges> changes =
        selection_.transform(inputs_.adjustments, valueOf(Transform::Angle),
                             valueOf(Transform::Horizontal), valueOf(Transform::Vertical));
    if (changes) activeTransform_ = {kind, value};
    setDraft(std::move(changes).value_or(draft_));
}

void FineEditor::commitDraft() {
    activeTransform_.reset();
    // Empties draft_ before the host is called, so that new inputs set from the callback are not
    // covered by the old draft. If the host refuses, the setDraft below shows the committed state
    // again.
    finish(std::exchange(draft_, {}));
    setDraft({});
}

void FineEditor::setTool(FineTool tool) {
    selection_.tool = tool;
    emit changed();
}

void FineEditor::setSnapToLines(bool snap) {
    selection_.snapToLines = snap;
    emit changed();
}

void FineEditor::clearSelection() {
    if (selection_.tool == FineTool::Perspective) selection_.tool = FineTool::Select;
    selection_.select({});
    cancelGesture();
    reportSelection();
}

void FineEditor::selectDrawing() {
    const FineGlyph* glyph = selection_.primaryGlyph();
    if (!glyph || !glyph->illustration) return;
    selection_.selectIllustration(*glyph->illustration);
    emit changed();
    reportSelection();
}

void FineEditor::resetSelection() {
    // Replaces each record by the default for its own id, and commits directly.
    finish(selection_.change(inputs_.adjustments, [](FineAdjustment& record) {
        record = defaultFineAdjustment(record.id);
    }));
}

// Takes the draft by value because callers pass draft_ itself. The visible adjustments are rebuilt
// from the committed ones each time, so glyphs that left the draft fall back to their committed
// records.
void FineEditor::setDraft(FineChanges draft) {
    draft_ = std::move(draft);
    visible_ = inputs_.adjustments;
    for (const FineAdjustment& record : draft_) {
        visible_.set(record);
    }
    emit changed();
}

// The host may answer each of these three with new inputs, so each calls a copy of its operation.

void FineEditor::stepHistory(bool redo) {
    if (const auto onHistory = inputs_.onHistory) onHistory(redo);
}

void FineEditor::finish(const FineChanges& changes) const {
    if (const auto onCommit = inputs_.onCommit; onCommit && !changes.empty()) onCommit(changes);
}

void FineEditor::reportSelection() const {
    if (const auto onSelectionChanged = inputs_.onSelectionChanged) onSelectionChanged();
}

}  // namespace talvine::desk
