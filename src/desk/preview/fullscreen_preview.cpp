/*
 * Shows the pages in a frame with a pager of its own, and has a picture of the page fly between
 * the panel's pager and this one on opening and closing. The picture is taken once at launch,
 * drawn on a layer over the stage at a place between the two views, and deleted when the motion
 * ends. Without a panel pager nothing flies, and the frame just opens and closes.
 */
#include "desk/preview/fullscreen_preview.hpp"

#include "desk/kit/kit.hpp"
#include "desk/preview/page/page_view.hpp"
#include "desk/preview/preview_pager.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

// Position and size are blended separately: a left edge going from 100 to 20 is at 75 + 5 = 80 at
// a progress of 0.25.
QRectF between(const QRectF& from, const QRectF& to, double progress) {
    return {from.topLeft() * (1 - progress) + to.topLeft() * progress,
            from.size() * (1 - progress) + to.size() * progress};
}

/// A picture of a page that moves across the stage from one view of it to another.
class PageFlight : public QWidget {
public:
    static void launch(const PageView* from, PageView* to) {
        Stage* stage = Stage::of(from);
        // A page without a size has nothing to show, and the constructor divides by its width.
        if (!stage || !to || from->pageSize().isEmpty() || theme::Theme::instance().reduceMotion())
            return;
        auto* flight = new PageFlight(*from, to, stage);
        stage->addLayer(flight);
        flight->progress_.animateTo(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The target view may be destroyed during the flight; nothing is drawn from then on.
        if (!to_) return;
        // The other view may not have decoded its page yet; then it will show it fitted.
        const QRectF place =
            to_->pageSize().isEmpty() ? fitInside(picture_.size(), to_->rect()) : to_->pageRect();
        // Asked anew for each frame, so the flight follows a target that is still being laid out.
        const QPoint origin = to_->mapTo(parentWidget(), QPoint());
        const double progress = progress_.value();
        QPainter painter(this);
        // A zoomed page is larger than its view, and must not spill over what lies around that.
        painter.setClipRect(between(startViewport_, QRect(origin, to_->size()), progress));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(between(start_, place.translated(origin), progress), picture_);
    }

private:
    PageFlight(const PageView& from, PageView* to, const Stage* stage)
        : to_(to),
          startViewport_(from.mapTo(stage, QPoint()), from.size()),
          start_(from.pageRect().translated(startViewport_.topLeft())),
          picture_(from.pageSize().scaled(stage->size(), Qt::KeepAspectRatio).toSize(),
                   QImage::Format_ARGB32_Premultiplied) {
        // Clicks go through to the views below while the picture moves.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        picture_.fill(Qt::transparent);
        QPainter painter(&picture_);
        // paintPage draws in page units. A page of 300 by 400 on a stage of 900 by 800 gives a
        // picture of 600 by 800 and a scale of 2.
        const double scale = picture_.width() / from.pageSize().width();
        painter.setClipRect(picture_.rect());
        painter.scale(scale, scale);
        from.paintPage(painter);
        progress_.onStep([this](double) {
            // Deleted later, because this runs inside a callback of progress_, which is a member.
            if (!progress_.isMoving()) deleteLater();
        });
    }

    QPointer<PageView> to_;
    // Must stay declared before start_, whose initialiser reads it.
    QRect startViewport_;
    QRectF start_;
    QImage picture_;
    AnimatedValue progress_{this, kPageMotion};
};

class FullscreenPreview : public PageFrame {
public:
    FullscreenPreview(PreviewPages pages, int initialPage, std::function<void(int)> onPageChanged,
                      PreviewPager* panelPager)
        : PageFrame(kPageMotion), panelPager_(panelPager) {
        // Copies pages and onPageChanged, so it has to be made before pages is moved from below.
        // It reads pager_ through this, and so finds the pager that is assigned after it.
        const auto turnTo = [=, this](int page) {
            pager_->setPages(pages, page);
            onPageChanged(page);
        };
        pager_ = new PreviewPager({.onPageChanged = turnTo, .reader = true});
        pager_->setPages(std::move(pages), initialPage);

        Button* back = iconButton(Icon::ArrowBack, {"Back", "返回"})->onClick([this] { leave(); });
        setContent(column(topBar(back, label({"On the page", "纸上效果"})), expanded(pager_)));
        setObjectName("fullscreen-preview");
        onBack([this] { leave(); });
    }

    Task<> enter(const QWidget* from) {
        // The frame is opened first, so that the flight can look for the stage and the place of
        // the new view with the frame already in it.
        Task<> closed = open(from);
        if (panelPager_) PageFlight::launch(panelPager_->currentView(), pager_->currentView());
        return closed;
    }

private:
    void leave() {
        // pager_ is still used after this call, so dismiss must not delete the frame on the spot.
        dismiss();
        if (panelPager_) PageFlight::launch(pager_->currentView(), panelPager_->currentView());
    }

    // The panel may be destroyed while the reader is open; the frame then closes without a flight.
    QPointer<PreviewPager> panelPager_;
    PreviewPager* pager_ = nullptr;
};

}  // namespace

Task<> showFullscreenPreview(const QWidget* from, PreviewPages pages, int initialPage,
                             std::function<void(int)> onPageChanged, PreviewPager* panelPager) {
    return (new FullscreenPreview(std::move(pages), initialPage, std::move(onPageChanged),
                                  panelPager))
        ->enter(from);
}

}  // namespace talvine::desk
