#pragma once

#include <QRectF>

namespace talvine::desk {

/// Unlike `QRectF::contains`, this leaves out the right and bottom edges.
inline bool containsPoint(const QRectF& rectangle, QPointF point) {
    return point.x() >= rectangle.left() && point.x() < rectangle.right() &&
           point.y() >= rectangle.top() && point.y() < rectangle.bottom();
}

}  // namespace talvine::desk
