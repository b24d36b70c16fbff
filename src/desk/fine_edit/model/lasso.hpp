#pragma once

#include <QPolygonF>
#include <QRectF>
#include <optional>

namespace talvine::desk {

/// A freehand outline in drawing order, closed from its last point back to its first.
using Lasso = QPolygonF;

inline constexpr qsizetype kMaxLassoPoints = 2048;

/// Adds the point unless it is too near the last. A full lasso first loses every second point.
void appendLassoPoint(Lasso& lasso, QPointF point, double minimumDistance);

/// By the even-odd rule; left and top edges are inside, right and bottom edges outside.
bool lassoContains(const Lasso& lasso, QPointF point);

/// The largest upright rectangle inside the lasso, to a 64th of the lasso's extent.
std::optional<QRectF> enclosedRectangle(const Lasso& lasso);

}  // namespace talvine::desk
