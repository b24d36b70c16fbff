/*
 * Shows the paper photo and lets the pointer draw on it. Mouse events go to the shared
 * PaperAreaSelection together with the current scale, and the `changed` callback then lets the
 * owner compute a layout and hand it back through showLines(). Painting combines the photo, the
 * selection's shapes and the lines of that layout. The photo is decoded in the background, while
 * sizes come from the selection's picture, so drawing does not depend on the decoded image.
 */
#include "desk/workbench/paper_area/paper_surface.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "desk/services/picture.hpp"

namespace talvine::desk {
namespace {

// Fixed colours: they lie on the photo, whatever the theme.
constexpr QRgb kWash = 0x28A8ED53;
constexpr QRgb kHandle = 0xFFA8ED53;
constexpr QRgb kLine = 0xFF294E1A;
constexpr double kOutlineWidth = 1.5;
constexpr double kRuleWidth = 0.65;
constexpr double kHandleRadius = 6;
/// Enough for the largest surface on a screen of double density.
constexpr QSize kDecodedSize(1280, 1080);

}  // namespace

PaperSurface::PaperSurface(const QByteArray& photo, PaperAreaSelection& selection,
                           kit::Action changed)
    : selection_(selection), changed_(std::move(changed)) {
    setObjectName("paper-area-image");
    setCursor(Qt::CrossCursor);
    load(photo);
}

// The bytes are taken by value because a reference could dangle once the coroutine is suspended.
Task<> PaperSurface::load(QByteArray photo) {
    const QPointer<QWidget> alive(this);
    const auto decode = [photo] { return decodePicture(photo, kDecodedSize); };
    const Outcome<QImage> decoded = co_await inBackground(decode);
    // The widget may have been destroyed during the decoding, so no member is touched before this
    // test. After a failed decoding the white ground remains.
    if (!alive || !decoded) co_return;
    photo_ = *decoded;
    update();
}

void PaperSurface::fitInto(QSizeF room) {
    const QSizeF picture = selection_.picture();
    // Before the first layout the room can be zero or negative, hence the minimum of 1 by 1. A
    // picture of 2000 x 3000 in a room of 640 x 400 is bound by the height: the scale is 400 /
    // 3000, and the widget becomes 267 x 400.
    const QSizeF fitted = picture.scaled(room.expandedTo({1, 1}), Qt::KeepAspectRatio);
    scale_ = fitted.width() / picture.width();
    setFixedSize(fitted.toSize());
}

void PaperSurface::showLines(const std::optional<PaperAreaLayout>& layout, int rows) {
    layout_ = layout;
    rows_ = rows;
    update();
}

void PaperSurface::mousePressEvent(QMouseEvent* event) {
    // A drag starts only with the left button held alone. Further buttons pressed during it are
    // ignored, and releasing them does not end it.
    if (drawing_ || event->buttons() != Qt::LeftButton) return;
    drawing_ = true;
    selection_.press(event->position(), scale_);
    changed_();
}

void PaperSurface::mouseMoveEvent(QMouseEvent* event) {
    if (!drawing_) return;
    selection_.move(event->position(), scale_);
    changed_();
}

void PaperSurface::mouseReleaseEvent(QMouseEvent* event) {
    if (!drawing_ || event->button() != Qt::LeftButton) return;
    drawing_ = false;
    selection_.release(event->position(), scale_);
    changed_();
}

// The base class passes mouse and paint events on to their handlers, so it is called for every
// event. Clearing the flag along with the test makes later moves of the abandoned drag go
// unnoticed.
bool PaperSurface::event(QEvent* event) {
    // The release will go elsewhere.
    if (event->type() == QEvent::WindowDeactivate && std::exchange(drawing_, false)) {
        selection_.cancel();
        changed_();
    }
    return QWidget::event(event);
}

void PaperSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(rect(), photo_.at(size() * devicePixelRatio()));

    // The shapes are mapped instead of scaling the painter, so pens and handles keep their width
    // in screen pixels.
    const QTransform toSurface = QTransform::fromScale(scale_, scale_);
    const QPen outline(theme::argb(kLine), kOutlineWidth);
    painter.setPen(outline);
    painter.setBrush(theme::argb(kWash));
    if (selection_.lasso()) painter.drawPolygon(toSurface.map(selection_.lassoPoints()));
    // While a lasso is being traced there is only its outline to show.
    if (!selection_.writingArea()) return;

    const QRectF area = toSurface.mapRect(*selection_.writingArea());
    painter.drawRect(area);
    paintLines(painter, area);
    if (selection_.lasso()) return;
    // paintLines() has left its thinner pen behind. The handles are painted last so that no line
    // crosses them.
    painter.setPen(outline);
    painter.setBrush(theme::argb(kHandle));
    for (const QPointF& corner :
         {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()}) {
        painter.drawEllipse(corner, kHandleRadius, kHandleRadius);
    }
}

void PaperSurface::paintLines(QPainter& painter, const QRectF& area) const {
    // This also guards the division below, since a layout exists only for two rows or more.
    if (!layout_) return;
    // The edges of a box are its first and last line.
    const bool lasso = selection_.lasso();
    // A box 300 high with 6 rows has steps of 60 and needs just the 4 inner lines. Its own height
    // is used, as the rounded spacing could miss the lower edge. A lasso draws all its rows, the
    // first one a spacing below the top.
    const double step = lasso ? layout_->lineSpacing * scale_ : area.height() / (rows_ - 1);
    const double top = lasso ? layout_->top * scale_ : area.top();
    painter.setPen(QPen(theme::argb(kLine), kRuleWidth));
    for (int line = 1; line <= (lasso ? rows_ : rows_ - 2); ++line) {
        const double y = top + line * step;
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
}

}  // namespace talvine::desk
