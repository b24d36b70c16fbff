/*
 * Lays pages side by side along one number, `position_`, counted in pages; slides, swipes and the
 * rolling page number all follow it. Each step goes to `positionChanged()`, which derives
 * `visible_`, drops distant pages and has `placePages()` build and place the near ones.
 * `selected_` is the owner's index and changes only in `setPages()`. `following_` marks a slide
 * towards that index, and `swipe_` a press that may drag the pages, so that only pages reached by
 * hand are reported from the movement.
 */
#include "desk/preview/preview_pager.hpp"

#include <QApplication>
#include <QMouseEvent>
#include <cmath>

#include "base/numeric.hpp"
#include "desk/kit/fade.hpp"
#include "desk/kit/layout.hpp"
#include "desk/kit/paint.hpp"
#include "desk/preview/page/page_view.hpp"
#include "desk/preview/preview_page_image.hpp"
#include "desk/preview/zoomable_preview_page.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr TextStyle kNumberStyle = type::kBodyMedium;
/// A swipe over this share of the width turns the page.
constexpr double kTurningSwipe = 0.2;

}  // namespace

PreviewPager::PreviewPager(Options options) : options_(std::move(options)) {
    previous_ = textButton({"Previous", "上一页"}, Icon::ChevronLeft)
                    ->id("preview-previous")
                    ->onClick([this] { options_.onPageChanged(selected_ - 1); });
    number_ = canvas({}, [this](QPainter& painter, const QRectF& box) {
                  paintPageNumber(painter, box);
              })->id("preview-page-number");
    next_ = textButton({"Next", "下一页"}, Icon::ChevronRight)->id("preview-next")->onClick([this] {
        options_.onPageChanged(selected_ + 1);
    });
    fit_ = textButton({"Fit page", "适合页面"}, Icon::FitScreen)
               ->id("preview-reset-zoom")
               ->onClick([this] { pageAt(visible_)->resetZoom(); });
    // Its place stays when it hides, or the buttons beside it would move under the pointer.
    QSizePolicy fitPolicy = fit_->sizePolicy();
    // In the reader the button is never shown, so no place is kept for it there.
    fitPolicy.setRetainSizeWhenHidden(!options_.reader);
    fit_->setSizePolicy(fitPolicy);
    morePages_ = note({"More pages follow. Turn on Preview all pages to see them.",
                       "后面还有内容。开启「预览全部页面」即可翻看全部页面。"})
                     ->id("preview-more-pages")
                     ->align(Qt::AlignHCenter);
    // Above the pages, so that the buttons below them keep their place whether it shows or not.
    column(column(padding(8, 4, 8, 0), morePages_), expanded(named("preview-pager", strip_)),
           wrap(padding(0, 0, 0, 4), spacing(4, 0), align(Qt::AlignHCenter), previous_, number_,
                next_, fit_))
        .attachTo(this);

    position_.onStep([this](double position) { positionChanged(position); });
    onResize(strip_, [this](QSize) { placePages(); });
    onLookChange(this, [this] { refreshControls(); });
}

void PreviewPager::setPages(PreviewPages pages, int selectedPage, bool readingZoom) {
    const bool sameImages = pages_.showsSameImages(pages.images);
    pages_ = std::move(pages);
    readingZoom_ = readingZoom && !options_.reader;
    // When the owner hands back an index that `positionChanged()` has just reported, `visible_`
    // already equals it and `following_` is false. No slide starts then, and a swipe in progress
    // keeps hold of the page.
    const int formerPage = std::exchange(selected_, pages_.clamped(selectedPage));

    if (!sameImages) {
        // Without the old picture, the page would blink at every live preview.
        PageView* old = currentView();
        // Taken before `discardPages()`, which hides the old view and removes it from `built_`.
        const QPixmap standIn = old && isVisible() ? snapshot(old, devicePixelRatio()) : QPixmap();
        discardPages([](int) { return true; });
        swipe_.reset();
        following_ = true;
        position_.jumpTo(selected_);
        currentView()->setStandIn(standIn);
    } else if (selected_ != formerPage && (selected_ != visible_ || following_)) {
        // The page slides in as the one it replaces was shown, so a second press of "Next" meets
        // the same zoom, and the same buttons under the pointer.
        pageAt(selected_)->followCamera(pageAt(visible_)->view()->camera());
        swipe_.reset();
        following_ = true;
        position_.animateTo(selected_);
    }
    for (const auto& [index, page] : built_) {
        page->image()->setInk(pages_.inkLook, pages_.adjustmentsOf(index));
    }
    placePages();
    refreshControls();
}

PageView* PreviewPager::currentView() const {
    const auto page = built_.find(visible_);
    return page == built_.end() ? nullptr : page->second->view();
}

// Returns the page for a valid index, building it on first use. The event filter goes on the inner
// view, which is where presses arrive, so a swipe can begin on any page built here.
ZoomablePreviewPage* PreviewPager::pageAt(int index) {
    if (const auto known = built_.find(index); known != built_.end()) return known->second;
    auto* page = new ZoomablePreviewPage(pages_, index, options_.reader, options_.onOpen);
    built_[index] = page;
    page->setParent(strip_);
    page->onZoomChange([this] { refreshControls(); });
    page->view()->installEventFilter(this);
    return page;
}

void PreviewPager::discardPages(const std::function<bool(int)>& unwanted) {
    std::erase_if(built_, [&](const auto& entry) {
        if (!unwanted(entry.first)) return false;
        // `deleteLater()` waits for the event loop. Without hiding it first, the old page would
        // stay on show beside its replacement until then.
        entry.second->hide();
        entry.second->deleteLater();
        return true;
    });
}

void PreviewPager::positionChanged(double position) {
    // The nearest page counts as visible: at 1.4 it is page 1, at 1.6 page 2.
    const int formerPage = std::exchange(visible_, pages_.clamped(round_to<int>(position)));
    // Read before the next line clears the flag, so a page change on the last step of a slide is
    // still not reported.
    const bool wasFollowing = following_;
    if (!position_.isMoving()) following_ = false;
    // During a swipe no page is dropped, because the mouse events keep coming through the page it
    // began on.
    if (!swipe_) discardPages([this](int index) { return std::abs(index - visible_) > 1; });
    placePages();
    refreshControls();
    // Reports as soon as a swipe, or the settling after it, carries another page past the middle.
    // The test against `selected_` keeps the owner from being told its own index.
    if (visible_ != formerPage && visible_ != selected_ && !wasFollowing)
        options_.onPageChanged(visible_);
}

void PreviewPager::placePages() {
    if (pages_.count() == 0) return;
    const double position = position_.value();
    // Between two pages both are needed: at 1.3 these lines build pages 1 and 2. At a whole number
    // they name the same page.
    pageAt(pages_.clamped(floor_to<int>(position)));
    pageAt(pages_.clamped(ceil_to<int>(position)));
    if (!position_.isMoving()) {
        // Decoded ahead, or a page would slide in blank.
        pageAt(pages_.clamped(visible_ + 1));
        pageAt(pages_.clamped(visible_ - 1));
    }
    for (const auto& [index, page] : built_) {
        // With a strip 800 wide and a position of 1.25, page 1 starts at -200 and page 2 at 600.
        page->setGeometry({{qRound((index - position) * strip_->width()), 0}, strip_->size()});
        page->setRole(index == visible_, readingZoom_);
        // The page under the pointer must stay, or the rest of the swipe would be lost.
        page->setVisible(std::abs(index - position) < 1 || swipe_);
    }
}

void PreviewPager::refreshControls() {
    const auto page = built_.find(visible_);
    // Goes by `selected_` and not by `visible_`, so during a slide the buttons already fit the
    // page being reached, and a second press of "Next" goes one further.
    previous_->setEnabled(selected_ > 0);
    next_->setEnabled(selected_ < pages_.count() - 1);
    fit_->setVisible(!options_.reader && page != built_.end() && page->second->isZoomed());

    // Sized for the last page's number, "12 / 12" for twelve pages, so the buttons on either side
    // stay put as the number changes.
    const QString widest = pageNumberText(pages_.count() - 1, pages_.count(), pages_.morePages);
    number_->setFixedSize(textWidth(widest, kNumberStyle) + kNumberStyle.linePixels(),
                          kNumberStyle.linePixels());
    number_->setAccessibleName(pageNumberText(selected_, pages_.count(), pages_.morePages));
    number_->update();
    morePages_->setVisible(pages_.morePages);
}

void PreviewPager::paintPageNumber(QPainter& painter, const QRectF& box) const {
    // With reduced motion the position is a whole number and the loop draws one text. Otherwise,
    // at 1.25, the number of page 1 is drawn a quarter of the box height up, and that of page 2
    // three quarters down.
    const double position = theme::Theme::instance().reduceMotion() ? selected_ : position_.value();
    // It rolls like a counter: the number that leaves goes up, the next comes from below.
    for (int index = floor_to<int>(position); index <= pages_.clamped(ceil_to<int>(position));
         ++index) {
        paintText(painter, box.translated(0, (index - position) * box.height()),
                  pageNumberText(index, pages_.count(), pages_.morePages), kNumberStyle,
                  colors().onSurface, Qt::AlignHCenter);
    }
}

bool PreviewPager::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)
        followSwipe(*static_cast<QMouseEvent*>(event));
    if (event->type() == QEvent::MouseButtonRelease) endSwipe();
    // Passing the events on lets the view go on with its own handling of taps and panning.
    return false;
}

void PreviewPager::followSwipe(const QMouseEvent& event) {
    const ZoomablePreviewPage* page = pageAt(visible_);
    // Taken relative to the window. The view slides along with the swipe, so a position within it
    // would shift under a pointer that is standing still.
    const double x = event.scenePosition().x();
    if (event.type() == QEvent::MouseButtonPress) {
        // On a zoomed page a drag pans, and in the reader a mouse drag does so at any zoom. No
        // swipe may start in either case.
        const bool movesPage =
            page->isZoomed() ||
            (options_.reader && event.deviceType() != QInputDevice::DeviceType::TouchScreen);
        // Settles a swipe still open when another button goes down, before a new one is
        // considered.
        endSwipe();
        if (event.buttons() == Qt::LeftButton && !movesPage) swipe_ = Swipe{x};
        return;
    }
    if (page->isPinching()) endSwipe();
    if (!swipe_) return;

    if (!swipe_->started) {
        if (std::abs(x - swipe_->pressX) < QApplication::startDragDistance()) return;
        swipe_->started = true;
        // Taken from the current position, which may lie between pages, so a swipe can catch a
        // slide halfway. Clearing `following_` lets the pages it reaches be reported.
        swipe_->origin = position_.value();
        following_ = false;
        // The neighbours take on the visible page's camera, so the page dragged in has the same
        // zoom as the one leaving.
        for (const auto& [index, neighbour] : built_) {
            if (index != visible_) neighbour->followCamera(page->view()->camera());
        }
    }
    // On a strip 800 wide, dragging 200 to the left from page 1 gives 1.25. The clamp below stops
    // the drag at the first and last page.
    const double position = swipe_->origin - (x - swipe_->pressX) / strip_->width();
    position_.jumpTo(clamp_to(position, 0.0, pages_.count() - 1.0));
}

void PreviewPager::endSwipe() {
    // Emptied before anything moves, so the steps of the settling animation may drop distant pages
    // again.
    const std::optional<Swipe> swipe = std::exchange(swipe_, std::nullopt);
    if (!swipe || !swipe->started) return;
    const double position = position_.value();
    const double travel = position - swipe->origin;
    // Adds 0.3 in the direction of travel, so that rounding turns the page after 0.2 instead of
    // 0.5. From page 1, 1.25 becomes 1.55 and goes to page 2, 1.15 becomes 1.45 and falls back,
    // and 0.75 becomes 0.45 and goes to page 0.
    const double lean = std::copysign(0.5 - kTurningSwipe, travel);
    position_.animateTo(pages_.clamped(round_to<int>(position + lean)));
    // With `swipe_` empty, this hides the pages that were kept shown only for the swipe.
    placePages();
}

}  // namespace talvine::desk
