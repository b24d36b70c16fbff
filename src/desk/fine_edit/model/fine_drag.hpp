#pragma once

#include "desk/fine_edit/model/fine_selection.hpp"

namespace talvine::desk {

/// The state of a pointer on the canvas.
struct FinePointer {
    /// Tells the pointers of several devices apart.
    qint64 id = 0;
    QPointF onPage;
    QPointF onScreen;
    /// A finger or a stylus, not a mouse.
    bool touch = false;
    Qt::KeyboardModifiers modifiers;
    /// Screen pixels to a page pixel.
    double scale = 1;
};

enum class FineDragAction { Tap, Move, Box, Lasso };

/// One press of a pointer with a selecting or moving tool, until its release.
struct FineSelectionDrag {
    FinePointer press;
    const FineGlyph* hit = nullptr;
    bool additive = false;
    FineDragAction action = FineDragAction::Tap;
    /// The pointer has gone too far for a click.
    bool moved = false;
    /// The lasso's points so far.
    Lasso points;
    /// What to draw: the rectangle, or the lasso up to the pointer.
    std::optional<QRectF> box;
    Lasso path;

    static FineSelectionDrag begin(const FineSelection& selection,
                                   const FineAdjustments& adjustments, const FinePointer& press);

    bool acceptsMove(const FinePointer& pointer) const;
    /// Makes a mouse take along the unselected glyph that it pressed; true if it did.
    bool selectMoveTarget(FineSelection& selection) const;
    void outline(const FinePointer& pointer);
    /// Selects what was clicked or enclosed; false if the drag was not about selecting.
    bool finishSelection(FineSelection& selection, const FineAdjustments& adjustments,
                         QPointF point) const;
};

/// One drag of a corner of the perspective frame.
struct FineCornerDrag {
    FinePointer press;
    std::size_t corner = 0;
    /// As it was at the press. Every projection starts from it, so a drag can be retraced.
    FinePerspectiveFrame frame;
    /// The last projection that was not refused.
    std::optional<FineCornerProjection> last;

    /// Grabs the nearest corner within reach.
    static std::optional<FineCornerDrag> hit(const FinePointer& press,
                                             const std::optional<FinePerspectiveFrame>& frame);

    /// Updates `last`, unless the projection to this point is refused.
    void project(const FineSelection& selection, const FineAdjustments& adjustments, QPointF point,
                 QSizeF pageSize);
};

}  // namespace talvine::desk
