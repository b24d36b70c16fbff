#pragma once

#include <QByteArray>
#include <QPointF>
#include <QSizeF>
#include <optional>

#include "desk/models/ink_page.hpp"

namespace talvine::desk {

/// Pan and zoom of a fitted page in its viewport. The default one leaves the page fitted.
struct Camera {
    QPointF shift;
    double zoom = 1;

    QPointF map(QPointF fitted) const { return shift + fitted * zoom; }
    QPointF unmap(QPointF shown) const { return (shown - shift) / zoom; }

    /// The camera at another zoom that keeps what is under `anchor` there.
    Camera zoomedAbout(QPointF anchor, double newZoom) const;
    /// The nearest camera that shows nothing beyond the fitted view; below zoom 1 it is centred.
    Camera confinedTo(QSizeF viewport) const;

    bool operator==(const Camera&) const = default;
};

/// The size in a PNG's header; nothing for other data.
std::optional<QSizeF> previewPngSize(const QByteArray& png);

/// The y of the topmost glyph, if there is one above the page's bottom edge.
std::optional<double> topOfWriting(const FinePage& fine, double pageHeight);

/// The camera for reading: the page nearly fills the width, and `top`, in page pixels, is near the
/// viewport's top edge.
Camera initialPreviewZoom(QSizeF viewport, QSizeF page, double top);

}  // namespace talvine::desk
