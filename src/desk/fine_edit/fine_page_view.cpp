/*
 * Decodes and renders a page on a background task and paints the last finished result. `setInk`
 * stores the new look and adjustments, repaints at once and asks for a render; `paintCommitted`
 * lets one render run at a time and folds requests that arrive meanwhile into a single later one.
 */
#include "desk/fine_edit/fine_page_view.hpp"

#include <QPointer>

#include "desk/kit/label.hpp"
#include "desk/kit/layout.hpp"
#include "desk/kit/progress.hpp"

namespace talvine::desk {

FinePageView::FinePageView(InkPagePtr page, const InkLook& look, const FineAdjustments& adjustments)
    : page_(std::move(page)),
      look_(look),
      adjustments_(adjustments),
      progress_(kit::progressRing()),
      failure_(
          kit::label({"Could not open this page for fine editing.", "无法打开此页的精细编辑画布。"})
              ->align(Qt::AlignHCenter)) {
    kit::stack(kit::centered(progress_), kit::centered(failure_)).attachTo(this);
    failure_->hide();
    paintCommitted();
}

QSizeF FinePageView::pageSize() const {
    return last_ && !failed_ ? last_->raster.size() : QSize(0, 0);
}

void FinePageView::paintPage(QPainter& painter) const {
    if (last_) last_->raster.paint(painter, visibleAdjustments(), look_, last_->committed);
}

Task<Outcome<QByteArray>> FinePageView::png() const {
    return compositeFinePage(page_, adjustments_, look_);
}

void FinePageView::setInk(const InkLook& look, const FineAdjustments& adjustments) {
    if (look == look_ && adjustments == adjustments_) return;
    look_ = look;
    adjustments_ = adjustments;
    update();
    paintCommitted();
}

Task<> FinePageView::paintCommitted() {
    // A call during a render just leaves this mark and returns. Three changes during one render
    // thus lead to one more render, with the newest values.
    repaintPending_ = painting_;
    if (std::exchange(painting_, true)) co_return;

    const QPointer<FinePageView> alive = this;
    // The work gets copies, since the members may change or the widget may go while it runs. A
    // raster from an earlier render saves decoding the page again.
    auto work = [page = page_, look = look_, adjustments = adjustments_,
                 known = last_ ? std::optional(last_->raster) : std::nullopt]() -> Outcome<Render> {
        FineRaster raster = known ? *known : TRY(FineRaster::decode(*page));
        raster.prepare(look, adjustments);
        return Render{raster, raster.render(adjustments, look)};
    };
    Outcome<Render> render = co_await inBackground(std::move(work));
    // The widget may have been deleted during the wait, so no member may be touched before this
    // test.
    if (!alive) co_return;

    painting_ = false;
    failed_ = !render;
    if (render) {
        last_ = *std::move(render);
    } else {
        qWarning().noquote() << "Unable to show fine edit page:" << render.error().message;
    }
    progress_->hide();
    failure_->setVisible(failed_);
    update();
    if (repaintPending_) paintCommitted();
    rendered();
}

}  // namespace talvine::desk
