/*
 * Draws a PDF page with its writing and turns mouse input into taps on boxes or new rectangles.
 * The text is drawn into an image the size of the widget, which repaints reuse until setBoxes or a
 * resize clears it. A press is remembered, becomes a drag once it has moved far enough, and is
 * settled on release. Boxes and rectangles are in page pixels but presses and thresholds in screen
 * pixels, so onPage and screenScale convert between them.
 */
#include "desk/pdf_workbench/pdf_writing_surface.hpp"

#include <QLineF>
#include <QMouseEvent>

#include "base/numeric.hpp"
#include "desk/preview/page/contains_point.hpp"

namespace talvine::desk {
namespace {

// In screen pixels.
constexpr double kDragThreshold = 4;
constexpr QSizeF kSmallestRectangle{8, 6};
constexpr double kOutlineWidth = 2;
constexpr int kShadowReach = 8;

constexpr double kRectangleOpacity = 0.14;
constexpr double kShadowStepOpacity = 0.018;

}  // namespace

PdfWritingSurface::PdfWritingSurface(const PdfSourcePage& page, Options options)
    : PlainPageView(page.background), size_(page.size), options_(std::move(options)) {
    setObjectName("pdf-page-surface");
    setCursor(options_.onRectangle ? Qt::CrossCursor : Qt::PointingHandCursor);
}

void PdfWritingSurface::setBoxes(PdfWritingBoxes boxes) {
    // The workbench sets the boxes on every refresh; equal ones must not cost a new drawing of the
    // text.
    if (boxes == boxes_) return;
    boxes_ = std::move(boxes);
    writing_ = QImage();
    update();
}

void PdfWritingSurface::resizeEvent(QResizeEvent*) {
    // The image is drawn through pageTransform, so whatever changes the camera or the size must
    // clear it.
    writing_ = QImage();
    // Steps back far enough for the shadow to show around the sheet.
    const double side = std::max(std::min(width(), height()), 4 * kShadowReach);
    // Starts from a fresh camera, so that repeated resizes do not add up. A shorter side of 800
    // gives a zoom of 0.98; the lower bound of 32 on the side keeps the zoom at 0.5 or more.
    setCamera(Camera().zoomedAbout(viewportCentre(), 1 - 2 * kShadowReach / side));
}

void PdfWritingSurface::paintPage(QPainter& painter) const {
    const QRectF sheet({0, 0}, size_);
    // The faint rings overlap and so add up to the darkest tone next to the sheet. Dividing by the
    // scale keeps the shadow the same width on screen, and it falls mostly downwards.
    for (int ring = 1; ring <= kShadowReach; ++ring) {
        const double reach = ring / screenScale();
        painter.fillRect(sheet.adjusted(-reach / 2, -reach / 4, reach / 2, reach),
                         theme::withAlpha(Qt::black, kShadowStepOpacity));
    }
    painter.fillRect(sheet, Qt::white);

    // The base class gives the size of the decoded picture, the override that of the page. While
    // there is no picture, the sheet stays white and a division by zero is avoided.
    if (const QSizeF picture = PlainPageView::pageSize(); !picture.isEmpty()) {
        painter.save();
        painter.scale(size_.width() / picture.width(), size_.height() / picture.height());
        PlainPageView::paintPage(painter);
        painter.restore();
    }
    painter.save();
    // The image already contains the page transform, which must not be applied twice.
    painter.resetTransform();
    painter.drawImage(0, 0, writing());
    painter.restore();
}

// A page of text takes too long to draw for every frame of a drag, or of a dialog that fades in.
const QImage& PdfWritingSurface::writing() const {
    // A move to a screen with another pixel ratio calls for a new image; at a ratio of 2, a widget
    // 500 wide needs 1000 pixels.
    if (!writing_.isNull() && writing_.devicePixelRatio() == devicePixelRatio()) return writing_;
    writing_ = QImage(size() * devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    writing_.setDevicePixelRatio(devicePixelRatio());
    writing_.fill(Qt::transparent);
    QPainter painter(&writing_);
    painter.setTransform(pageTransform());
    paintPdfWriting(painter, boxes_, options_.font, options_.color);
    return writing_;
}

void PdfWritingSurface::paintOverlay(QPainter& painter) const {
    if (!dragRect_ || !options_.onRectangle) return;
    painter.setPen(QPen(kit::colors().primary, kOutlineWidth / screenScale()));
    painter.setBrush(theme::withAlpha(kit::colors().primary, kRectangleOpacity));
    painter.drawRect(*dragRect_);
}

QPointF PdfWritingSurface::onPage(QPointF position) const {
    const QPointF point = pageTransform().inverted().map(position);
    return {clamp_to(point.x(), 0.0, size_.width()), clamp_to(point.y(), 0.0, size_.height())};
}

void PdfWritingSurface::hideEvent(QHideEvent*) {
    // A surface hidden during a drag may not get the release, and the old press would still count
    // when it is shown again.
    press_.reset();
    dragRect_.reset();
}

void PdfWritingSurface::mousePressEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::LeftButton && pageRect().contains(event->position()))
        press_ = event->position();
}

void PdfWritingSurface::mouseMoveEvent(QMouseEvent* event) {
    // Once a drag has begun it stays one, even if the pointer comes back within the threshold.
    if (!press_ || (!dragRect_ && QLineF(*press_, event->position()).length() < kDragThreshold))
        return;
    dragRect_ = QRectF(onPage(*press_), onPage(event->position())).normalized();
    update();
}

void PdfWritingSurface::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !press_) return;
    // Both fields are emptied before any callback runs, since that may open a dialog or hide the
    // surface.
    const QPointF press = *std::exchange(press_, std::nullopt);
    const std::optional<QRectF> dragged = std::exchange(dragRect_, std::nullopt);
    update();
    if (!dragged) return tap(onPage(press));

    // The tolerance covers the rounding on the way to page pixels and back.
    const QSizeF onScreen = dragged->size() * screenScale() + QSizeF(1e-6, 1e-6);
    // A drag that is too small, or that nobody listens for, is dropped and does not count as a
    // tap.
    if (options_.onRectangle && onScreen.width() >= kSmallestRectangle.width() &&
        onScreen.height() >= kSmallestRectangle.height())
        options_.onRectangle(*dragged);
}

void PdfWritingSurface::tap(QPointF point) const {
    // Goes backwards because later boxes are painted over earlier ones, so the topmost box under
    // the point gets the tap.
    for (std::size_t index = boxes_.size(); index-- > 0;) {
        if (containsPoint(boxes_[index].rect, point)) return options_.onTapBox(index);
    }
}

}  // namespace talvine::desk
