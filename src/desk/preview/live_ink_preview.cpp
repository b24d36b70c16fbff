/*
 * Paints a page's paper and lays its tinted ink on top. Thickness and softness go into the ink's
 * alpha, which shapeInk works out in the background, while colour and opacity are applied at each
 * paint. The first shaping starts without a mask and hands back the one it decoded, so that later
 * ones skip the decoding.
 */
#include "desk/preview/live_ink_preview.hpp"

#include <QPointer>

namespace talvine::desk {
namespace {

struct ShapedInk {
    std::shared_ptr<const InkMask> mask;
    PagePicture picture;
};

Outcome<ShapedInk> shape(const InkPage& page, std::shared_ptr<const InkMask> mask,
                         const InkLook& look) {
    if (!mask) mask = std::make_shared<InkMask>(TRY(decodeInkMask(page)));
    return ShapedInk{
        mask, PagePicture(toScreenImage(shapeInkAlpha(*mask, look.thickness, look.softness)))};
}

}  // namespace

LiveInkPreview::LiveInkPreview(InkPagePtr page, const InkLook& look)
    : PlainPageView(page->paper), page_(std::move(page)), look_(look) {
    shapeInk();
}

void LiveInkPreview::setInk(const InkLook& look, const FineAdjustments&) {
    const InkLook old = std::exchange(look_, look);
    if (look.thickness != old.thickness || look.softness != old.softness) shapeInk();
    if (look != old) update();
}

Task<> LiveInkPreview::shapeInk() {
    // A call during a run only leaves this flag and returns. The run starts one more when it ends,
    // so three changes made meanwhile cost a single shaping, with the last look.
    runAgain_ = running_;
    if (std::exchange(running_, true)) co_return;

    const QPointer<LiveInkPreview> alive = this;
    // Works on its own copies, since the look may change, or the widget go, while it runs.
    auto work = [page = page_, mask = mask_, look = look_] { return shape(*page, mask, look); };
    Outcome<ShapedInk> shaped = co_await inBackground(std::move(work));
    if (!alive) co_return;

    running_ = false;
    if (shaped) {
        mask_ = std::move(shaped->mask);
        ink_ = std::move(shaped->picture);
    } else {
        qWarning().noquote() << "Unable to show ink layer:" << shaped.error().message;
    }
    update();
    if (runAgain_) shapeInk();
}

void LiveInkPreview::paintPage(QPainter& painter) const {
    PlainPageView::paintPage(painter);
    const QTransform toScreen = painter.worldTransform();
    const QRect area =
        toScreen.mapRect(painter.clipBoundingRect() & QRectF({0, 0}, ink_.size())).toAlignedRect();
    // The ink may be ready before its paper.
    if (ink_.isNull() || PlainPageView::isLoading() || area.isEmpty()) return;

    // Tinted at the screen's resolution, so the cost does not grow with the page.
    const double pixelRatio = painter.device()->devicePixelRatio();
    QImage layer(area.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(pixelRatio);
    layer.fill(Qt::transparent);
    QPainter tint(&layer);
    tint.setTransform(toScreen * QTransform::fromTranslate(-area.x(), -area.y()));
    ink_.draw(tint);
    tint.resetTransform();
    // Keeps the layer's alpha and replaces its colour: ink of alpha 128 under an opaque tint stays
    // at 128.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(layer.rect(), composeInkColor(look_));
    tint.end();

    // The area is already in screen coordinates, so the layer is drawn untransformed. The page's
    // transform must then come back for the overlay that PageView paints next.
    painter.setWorldTransform({});
    painter.drawImage(area.topLeft(), layer);
    painter.setWorldTransform(toScreen);
}

}  // namespace talvine::desk
