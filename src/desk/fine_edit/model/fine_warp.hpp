#pragma once

// Folding a transform of a whole selection into the warp of each of its glyphs.

#include <QPointF>
#include <array>
#include <optional>

#include "core/fine_edit/pose.hpp"
#include "desk/models/fine_edits.hpp"

namespace talvine::desk {

/// Corners in clockwise order on screen.
using FineQuad = std::array<QPointF, 4>;

/// A projective map of the page. The matrix acts on points taken relative to the origin.
struct FineTransform {
    fine_edit::Homography matrix;
    QPointF origin;
};

/// A clockwise turn about `pivot`, with the perspective terms `tilt`.
FineTransform fineTiltTransform(QPointF pivot, int degrees, QPointF tilt);

/// The map that takes one quadrilateral onto the other; none unless both are convex.
std::optional<FineTransform> fineQuadTransform(const FineQuad& start, const FineQuad& moved);

/// The warp with which a glyph looks transformed, while it keeps its base centre.
FineWarp composeFineWarp(const std::optional<FineWarp>& warp, QPointF baseCenter,
                         const FineTransform& transform);

}  // namespace talvine::desk
