/*
 * Runs the life of a modal layer. `open` puts it on a stage, takes the focus and suspends on
 * `closed_`; `dismissAtOnce` hands the focus back, hides the layer, completes `closed_` and
 * deletes the object later. `presence_` goes from 0 to 1 on opening and drives both the scrim and
 * the panel's fade or rise. `dismiss` leaves the closing animation to an `Afterimage`, so nothing
 * has to wait for it.
 */
#include "desk/kit/overlay.hpp"

#include <QKeyEvent>
#include <QPainter>

#include "desk/kit/button.hpp"
#include "desk/kit/fade.hpp"
#include "desk/kit/stage.hpp"

namespace talvine::desk::kit {
namespace {

void paintScrim(QPainter& painter, const QRect& area, double opacity) {
    painter.fillRect(area, theme::withAlpha(colors().scrim, opacity));
}

bool takesTabFocus(const QWidget* widget) {
    return widget->focusPolicy() & Qt::TabFocus && widget->isVisible() && widget->isEnabled() &&
           !widget->focusProxy();
}

}  // namespace

/// A picture of a closed overlay that plays the closing animation, so that the overlay itself, and
/// whatever its content refers to, can go at once.
class Overlay::Afterimage : public QWidget {
public:
    // `presence` is how far the opening had come, so an overlay closed halfway fades out from
    // there and not from full strength.
    Afterimage(QWidget* panel, const Manner& manner, double presence)
        : picture_(snapshot(panel, panel->devicePixelRatio())),
          origin_(panel->pos()),
          manner_(manner),
          startPresence_(presence),
          remaining_(this, manner.motion, 1) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        remaining_.onStep([this](double) {
            // Deletion is deferred because this runs inside a callback of `remaining_`, a member
            // of the object.
            if (!remaining_.isMoving()) deleteLater();
        });
    }

    // Must follow `addLayer`: an animated value jumps to its end while its widget is hidden.
    void play() { remaining_.animateTo(0); }

protected:
    void paintEvent(QPaintEvent*) override {
        const double remaining = remaining_.value();
        QPainter painter(this);
        paintScrim(painter, rect(), manner_.scrim * startPresence_ * remaining);
        if (manner_.entrance == Entrance::Rise) {
            // `origin_` already holds any unfinished rise, so `startPresence_` is not applied
            // here. In a height of 800 with the panel at 500, half the way is 150 down.
            painter.translate(0, qRound((1 - remaining) * (height() - origin_.y())));
        } else {
            painter.setOpacity(startPresence_ * remaining);
        }
        painter.drawPixmap(origin_, picture_);
    }

private:
    QPixmap picture_;
    QPoint origin_;
    Manner manner_;
    double startPresence_;
    AnimatedValue remaining_;
};

Overlay::Overlay(QWidget* panel, const Manner& manner)
    : panel_(panel), manner_(manner), presence_(this, manner.motion) {
    setAttribute(Qt::WA_NoMousePropagation);
    panel->setParent(this);
    presence_.onStep([this](double presence) {
        if (manner_.entrance == Entrance::Fade) {
            setOpacity(panel_, presence);
        } else {
            placePanel();
        }
    });
}

// Lets a coroutine waiting in `open` go on even if the overlay is destroyed without being
// dismissed.
Overlay::~Overlay() {
    closed_.complete();
}

Task<> Overlay::open(const QWidget* from) {
    Stage* stage = Stage::of(from);
    if (!stage) {
        dismissAtOnce();
        co_return;
    }
    open_ = true;
    formerFocus_ = stage->window()->focusWidget();
    stage->addLayer(this);
    placePanel();
    presence_.animateTo(1);
    (initialFocus_ ? initialFocus_.data() : this)->setFocus(focusReason_);
    // Nothing after this line may touch a member, as the overlay may be gone by then.
    co_await closed_.wait();
}

void Overlay::dismiss() {
    if (open_ && isVisible() && !theme::Theme::instance().reduceMotion()) {
        // The picture is taken at full opacity, since the afterimage applies the presence itself.
        setOpacity(panel_, 1);
        auto* afterimage = new Afterimage(panel_, manner_, presence_.value());
        Stage::of(this)->addLayer(afterimage);
        afterimage->stackUnder(this);
        afterimage->play();
    }
    dismissAtOnce();
}

void Overlay::dismissAtOnce() {
    QWidget* focused = window()->focusWidget();
    // Focus that lies outside this overlay is left alone. It moves before `hide`, or Qt would pick
    // the next widget itself.
    if (std::exchange(open_, false) && isAncestorOf(focused)) {
        if (formerFocus_ && formerFocus_->isVisible() && formerFocus_->isEnabled()) {
            formerFocus_->setFocus(focusReason_);
        } else if (Overlay* below = Stage::of(this)->topOverlay()) {
            below->setFocus();
        } else {
            focused->clearFocus();
        }
    }
    hide();
    closed_.complete();
    // The call may come from a button inside the overlay, which must outlive its own click
    // handler.
    deleteLater();
}

// Calls `dismiss` directly, so neither `setDismissible(false)` nor `onBack` affects it;
// `closeButton` does likewise.
Button* Overlay::cancelButton(const Text& label) {
    return textButton(label)->onClick([this] { dismiss(); });
}

Button* Overlay::closeButton() {
    return iconButton(Icon::Close, {"Close", "关闭"})->onClick([this] { dismiss(); });
}

void Overlay::placePanel() {
    QRect place = panelRect();
    if (manner_.entrance == Entrance::Rise) {
        // At presence 0 the panel's top is at the bottom edge. With height 800 and a resting top
        // of 500, presence 0.25 puts it at 725.
        place.translate(0, qRound((1 - presence_.value()) * (height() - place.top())));
    }
    panel_->setGeometry(place);
}

void Overlay::goBack() {
    if (back_) {
        back_();
    } else if (dismissible_) {
        dismiss();
    }
}

bool Overlay::event(QEvent* event) {
    if (open_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        placePanel();
    return QWidget::event(event);
}

void Overlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintScrim(painter, rect(), manner_.scrim * presence_.value());
}

void Overlay::mousePressEvent(QMouseEvent* event) {
    // An overlay that is not dismissible ignores presses outside even with an `onBack` action,
    // whereas the back key still runs that action.
    if (dismissible_ && !panel_->geometry().contains(event->position().toPoint())) goBack();
}

void Overlay::keyPressEvent(QKeyEvent* event) {
    if (isBackKey(*event)) goBack();
    event->accept();
}

// Walks the window's focus ring and skips what lies outside the overlay, so Tab wraps round within
// it. `start` is tested last, so a sole field keeps the focus; with no candidate an open overlay
// takes it itself.
bool Overlay::focusNextPrevChild(bool next) {
    QWidget* start = window()->focusWidget() ? window()->focusWidget() : this;
    QWidget* candidate = start;
    do {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (isAncestorOf(candidate) && takesTabFocus(candidate)) {
            window()->setAttribute(Qt::WA_KeyboardFocusChange);
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (candidate != start);
    if (open_) setFocus();
    return open_;
}

}  // namespace talvine::desk::kit
