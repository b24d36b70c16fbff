/*
 * Builds the projective matrices that turn, tilt or reshape a selection, and folds them into the
 * warp of a single glyph. A transform carries the point its matrix is relative to, and
 * `composeFineWarp` uses that to re-express it about the glyph's base centre. A common factor does
 * not change such a map, so an adjugate can serve as inverse and the result can be scaled freely.
 */
#include "desk/fine_edit/model/fine_warp.hpp"

#include <QtMath>
#include <cmath>

namespace talvine::desk {
namespace {

using fine_edit::Homography;

/// The least cross product of two successive edges of a quadrilateral.
constexpr double kMinTurn = 0.01;

/// Points are columns, so `second` acts first.
Homography operator*(const Homography& first, const Homography& second) {
    Homography product;
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            for (std::size_t k = 0; k < 3; ++k) {
                product.m[3 * row + column] += first.m[3 * row + k] * second.m[3 * k + column];
            }
        }
    }
    return product;
}

Homography translation(QPointF by) {
    return {{1, 0, by.x(), 0, 1, by.y(), 0, 0, 1}};
}

// Positive when `b` turns clockwise from `a` on screen, where y grows downwards.
double cross(QPointF a, QPointF b) {
    return a.x() * b.y() - a.y() * b.x();
}

/// The map from the unit square to the quadrilateral, taken relative to `origin`.
std::optional<Homography> squareToQuad(FineQuad q, QPointF origin) {
    for (QPointF& corner : q) {
        corner -= origin;
    }
    const std::array edges{q[1] - q[0], q[2] - q[1], q[3] - q[2], q[0] - q[3]};
    for (std::size_t i = 0; i < edges.size(); ++i) {
        // All four turns must be clockwise, which rules out dented, crossed and collapsed shapes.
        // The negated comparison also refuses NaN.
        if (!(cross(edges[i], edges[(i + 1) % edges.size()]) > kMinTurn)) return std::nullopt;
    }
    const QPointF skew = edges[0] + edges[2];
    // The loop above has shown the opposite of this to exceed `kMinTurn`, so it cannot be zero.
    // For a parallelogram `skew` is zero, and with it `g` and `h`.
    const double divisor = cross(edges[2], edges[1]);
    const double g = cross(edges[2], skew) / divisor;
    const double h = -cross(skew, edges[1]) / divisor;
    const QPointF across = edges[0] + q[1] * g;
    const QPointF down = q[3] - q[0] + q[3] * h;
    return Homography{{across.x(), down.x(), q[0].x(), across.y(), down.y(), q[0].y(), g, h, 1}};
}

}  // namespace

FineTransform fineTiltTransform(QPointF pivot, int degrees, QPointF tilt) {
    const double cos = std::cos(qDegreesToRadians(degrees));
    const double sin = std::sin(qDegreesToRadians(degrees));
    return {{{cos, -sin, 0, sin, cos, 0, tilt.x(), tilt.y(), 1}}, pivot};
}

std::optional<FineTransform> fineQuadTransform(const FineQuad& start, const FineQuad& moved) {
    const QPointF origin = start.front();
    const std::optional<Homography> from = squareToQuad(start, origin);
    const std::optional<Homography> to = squareToQuad(moved, origin);
    if (!from || !to) return std::nullopt;
    // Goes from the start back to the unit square, then on to the moved shape; both must share one
    // origin.
    return FineTransform{*to * from->adjugate(), origin};
}

FineWarp composeFineWarp(const std::optional<FineWarp>& warp, QPointF baseCenter,
                         const FineTransform& transform) {
    const QPointF offset = baseCenter - transform.origin;
    // Read from the right: shift from the base centre to the transform's origin, transform, shift
    // back. The glyph's earlier warp is multiplied in last so that it acts first.
    Homography whole = translation(-offset) * transform.matrix * translation(offset);
    if (warp) whole = whole * Homography::from_warp(*warp);

    FineWarp normalised;
    for (std::size_t i = 0; i < normalised.size(); ++i) {
        normalised[i] = whole.m[i] / whole.m.back();
    }
    return normalised;
}

}  // namespace talvine::desk
