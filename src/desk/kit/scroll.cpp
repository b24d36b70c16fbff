/*
 * Gives scroll areas thin floating bars, and fits a content widget to the view on one axis while
 * it scrolls on the other. The hidden QScrollBar still holds range and value; ThinScrollBar
 * repaints on its signals and writes drags back to it. ScrollView sizes its content by hand in
 * fitContent, on each resize and layout request.
 */
#include "desk/kit/scroll.hpp"

#include <QMouseEvent>
#include <QScrollBar>

#include "base/numeric.hpp"
#include "desk/kit/layout.hpp"
#include "desk/kit/paint.hpp"

namespace talvine::desk::kit {
namespace {

/// Floats at the edge of a scroll area and stands in for its hidden scroll bar.
class ThinScrollBar : public QWidget {
public:
    ThinScrollBar(QAbstractScrollArea* area, QScrollBar* model) : QWidget(area), model_(model) {
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::ArrowCursor);
        hide();
        connect(model, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
        connect(model, &QScrollBar::rangeChanged, this, [this](int minimum, int maximum) {
            // A range of 0 or 1 counts as nothing to scroll.
            setVisible(maximum - minimum > 1);
            raise();
            update();
        });
        // Along the viewport, in any margin that the area keeps around it.
        onResize(area->viewport(), [this, area](QSize) {
            const QRect view = area->viewport()->geometry();
            // The outer edge lies two thirds of the way from the viewport's edge to the area's.
            // With a viewport that ends at 285 in an area that ends at 300, that is 295, so a
            // vertical bar starts at 287. Without a margin the edges coincide.
            const QPoint end = (view.bottomRight() + 2 * area->rect().bottomRight()) / 3;
            setGeometry(isVertical()
                            ? QRect(end.x() + 1 - kBreadth, view.top(), kBreadth, view.height())
                            : QRect(view.left(), end.y() + 1 - kBreadth, view.width(), kBreadth));
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const double thickness = underMouse() ? 6 : 3;
        const QRectF thumb(kBreadth - thickness - 1, thumbStart(), thickness, thumbLength());
        // The thumb is worked out for a vertical bar; a horizontal one swaps the axes.
        const QRectF sideways(thumb.y(), thumb.x(), thumb.height(), thumb.width());
        QPainter painter(this);
        fillRounded(painter, isVertical() ? thumb : sideways, kStadium,
                    theme::withAlpha(colors().onSurface, underMouse() ? 0.45 : 0.22));
    }

    void mousePressEvent(QMouseEvent* event) override {
        const double offset = along(*event) - thumbStart();
        // A press on the thumb keeps the grabbed spot under the pointer. A press elsewhere on the
        // track takes the thumb by its middle, so it jumps there at once.
        grabOffset_ = offset >= 0 && offset <= thumbLength() ? offset : thumbLength() / 2;
        mouseMoveEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        // The inverse of thumbStart. With a travel of 150 and a grab offset of 25, a pointer at
        // 104 gives (104 - 25 - 4) / 150 = 0.5. The lower bound of 1 avoids a division by zero
        // when the thumb fills the track.
        const double fraction = (along(*event) - grabOffset_ - kEndRoom) / std::max(1.0, travel());
        model_->setValue(model_->minimum() +
                         round_to<int>(std::clamp(fraction, 0.0, 1.0) * range()));
    }

private:
    static constexpr int kBreadth = 9;
    static constexpr int kEndRoom = 4;
    static constexpr double kShortestThumb = 32;

    bool isVertical() const { return model_->orientation() == Qt::Vertical; }
    double along(const QMouseEvent& event) const {
        return isVertical() ? event.position().y() : event.position().x();
    }
    double range() const { return std::max(1, model_->maximum() - model_->minimum()); }
    double track() const { return (isVertical() ? height() : width()) - 2 * kEndRoom; }
    double travel() const { return track() - thumbLength(); }
    double thumbStart() const {
        return kEndRoom + travel() * (model_->value() - model_->minimum()) / range();
    }
    double thumbLength() const {
        // The thumb takes the share of the track that the page takes of the content: a track of
        // 200, a range of 300 and a page of 100 give 50.
        return clamp_to(track() * model_->pageStep() / (range() + model_->pageStep()),
                        kShortestThumb, track());
    }

    QScrollBar* model_;
    double grabOffset_ = 0;
};

}  // namespace

void useThinScrollBars(QAbstractScrollArea* area) {
    // This only hides the scroll bars; they go on tracking range and value for the thin ones,
    // which the area owns as their parent.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    new ThinScrollBar(area, area->verticalScrollBar());
    new ThinScrollBar(area, area->horizontalScrollBar());
}

ScrollView::ScrollView(Qt::Orientation direction, QWidget* content) : direction_(direction) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    useThinScrollBars(this);
    setWidget(content);
    // Must follow setWidget, which turns the background fill on.
    content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

void ScrollView::scrollToStart() {
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

QSize ScrollView::sizeHint() const {
    return widget()->sizeHint().expandedTo(widget()->minimumSize());
}

int ScrollView::heightForWidth(int width) const {
    // Sideways content is never laid out narrower than its natural width, so its height is
    // measured at that width or the view's, whichever is larger.
    return heightAt(widget(),
                    direction_ == Qt::Vertical ? width : std::max(width, sizeHint().width()));
}

void ScrollView::fitContent() {
    const QSize view = viewport()->size();
    // Zero leaves an axis to the view. For a vertical view of 300 by 400, content that needs a
    // height of 900 becomes 300 by 900, and content that needs 200 becomes 300 by 400.
    const QSize natural = direction_ == Qt::Vertical ? QSize(0, heightForWidth(view.width()))
                                                     : QSize(sizeHint().width(), 0);
    widget()->resize(view.expandedTo(natural));
}

bool ScrollView::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        // Fitted before the base class handles the event, since that takes the scroll ranges from
        // the content's size.
        fitContent();
        updateGeometry();
    }
    return QScrollArea::event(event);
}

void ScrollView::resizeEvent(QResizeEvent* event) {
    fitContent();
    QScrollArea::resizeEvent(event);
}

ScrollView* scrolling(QWidget* content) {
    return new ScrollView(Qt::Vertical, content);
}

ScrollView* scrollingSideways(QWidget* content) {
    return new ScrollView(Qt::Horizontal, content);
}

}  // namespace talvine::desk::kit
