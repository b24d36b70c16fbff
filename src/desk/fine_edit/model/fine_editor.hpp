#pragma once

#include <QObject>
#include <span>

#include "desk/fine_edit/model/fine_drag.hpp"
#include "desk/models/ink_look.hpp"

namespace talvine::desk {

/// What the host of a fine-edit canvas tells it, and wants to be told.
struct FineEditInputs {
    InkLook inkLook;
    /// The committed adjustments of the page.
    FineAdjustments adjustments;
    bool editable = false;
    bool canUndo = false;
    bool canRedo = false;
    /// Never given an empty list. The host may refuse the changes.
    std::function<void(std::span<const FineAdjustment>)> onCommit;
    std::function<void(bool redo)> onHistory;
    /// The selection in the text editor.
    std::optional<SourceRange> sourceRange;
    /// The user changed the selection on the canvas.
    std::function<void()> onSelectionChanged;
};

/// Turns pointer, keys and sliders into changes of glyphs. It stores no adjustments: a gesture
/// shows a draft over the committed ones, and hands one commit to the host when it ends.
class FineEditor : public QObject {
    Q_OBJECT

public:
    enum class Transform { Angle, Horizontal, Vertical };

    explicit FineEditor(FinePagePtr page, QObject* parent = nullptr);

    const FineEditInputs& inputs() const { return inputs_; }
    void setInputs(FineEditInputs inputs);
    /// Known once the page has been drawn. Until then nothing can be edited.
    void setPageSize(QSizeF size);
    bool canEdit() const { return inputs_.editable && !pageSize_.isEmpty(); }

    const FineSelection& selection() const { return selection_; }
    /// The committed adjustments with the draft over them.
    const FineAdjustments& visibleAdjustments() const { return visible_; }
    const std::optional<FineSelectionDrag>& selectionDrag() const { return selectionDrag_; }
    bool isDragging() const { return selectionDrag_ || cornerDrag_; }
    /// The corners of the perspective frame, while that tool shows one.
    std::optional<FineQuad> frameCorners() const;
    /// The visible adjustment of the first selected glyph, and the look in force for it.
    FineAdjustment primaryAdjustment() const;
    InkLook primaryLook() const;
    /// The value of a transform slider, which rests at 0.
    int transformValue(Transform kind) const;

    /// True when the press began a gesture.
    bool down(const FinePointer& pointer);
    void move(const FinePointer& pointer);
    void up(const FinePointer& pointer);
    /// Drops the gesture and its draft.
    void cancelGesture();
    /// Whether the key means something here.
    bool takesKey(int key, Qt::KeyboardModifiers modifiers) const;
    /// Acts on the key if it does, and tells that.
    bool key(int key, Qt::KeyboardModifiers modifiers);

    /// These two replace the draft, starting from the committed adjustments each time.
    void adjust(const FineSelection::Edit& edit);
    void transform(Transform kind, int value);
    void commitDraft();

    void setTool(FineTool tool);
    void setSnapToLines(bool snap);
    void clearSelection();
    /// Selects the diagram that the first selected glyph belongs to.
    void selectDrawing();
    void resetSelection();
    void stepHistory(bool redo);

signals:
    void changed();

private:
    void setDraft(FineChanges draft);
    void finish(const FineChanges& changes) const;
    void reportSelection() const;
    FineChanges moveSelection(const FinePointer& pointer) const;
    void escape();

    FineEditInputs inputs_;
    QSizeF pageSize_;
    FineSelection selection_;
    /// At most one of the two drags exists.
    std::optional<FineSelectionDrag> selectionDrag_;
    std::optional<FineCornerDrag> cornerDrag_;
    std::optional<std::pair<Transform, int>> activeTransform_;
    FineChanges draft_;
    FineAdjustments visible_;
};

}  // namespace talvine::desk
