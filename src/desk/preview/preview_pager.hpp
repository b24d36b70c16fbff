#pragma once

#include <map>

#include "desk/kit/button.hpp"
#include "desk/kit/canvas.hpp"
#include "desk/kit/label.hpp"
#include "desk/preview/preview_pages.hpp"

class QMouseEvent;

namespace talvine::desk {

class PageView;
class ZoomablePreviewPage;

/// The page viewer: pages side by side, changed by swiping or by "Previous" and "Next". Its owner
/// keeps the current index; the viewer asks for a change, and moves when it is given the new index.
class PreviewPager : public QWidget {
public:
    struct Options {
        std::function<void(int)> onPageChanged;
        /// What a tap on a page does, if anything.
        kit::Action onOpen;
        bool reader = false;
    };

    explicit PreviewPager(Options options);

    /// There is at least one page. With `readingZoom` each page opens zoomed in on its writing.
    void setPages(PreviewPages pages, int selectedPage, bool readingZoom = false);

    /// The view of the page on show.
    PageView* currentView() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Swipe {
        double pressX;
        bool started = false;
        /// The position when it started.
        double origin = 0;
    };

    ZoomablePreviewPage* pageAt(int index);
    void discardPages(const std::function<bool(int index)>& unwanted);
    void positionChanged(double position);
    void placePages();
    void refreshControls();
    void paintPageNumber(QPainter& painter, const QRectF& box) const;
    void followSwipe(const QMouseEvent& event);
    void endSwipe();

    Options options_;
    PreviewPages pages_;
    bool readingZoom_ = false;
    int selected_ = 0;
    /// The page nearest the middle of the viewport.
    int visible_ = 0;
    /// The viewer is on its way to the selected page, and reports none that it passes.
    bool following_ = false;
    std::optional<Swipe> swipe_;

    QWidget* strip_ = new QWidget;
    /// Only the visible page and its neighbours exist.
    std::map<int, ZoomablePreviewPage*> built_;
    /// In pages.
    kit::AnimatedValue position_{this, kPageMotion};
    kit::Button* previous_;
    kit::Canvas* number_;
    kit::Button* next_;
    kit::Button* fit_;
    /// Says that the text goes on beyond the pages shown, and how to see the rest.
    kit::Label* morePages_;
};

}  // namespace talvine::desk
