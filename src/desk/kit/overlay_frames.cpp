// The three kinds of overlay: dialog, bottom sheet and page.

#include <QMouseEvent>

#include "base/numeric.hpp"
#include "desk/kit/canvas.hpp"
#include "desk/kit/label.hpp"
#include "desk/kit/overlay.hpp"
#include "desk/kit/paint.hpp"
#include "desk/kit/scroll.hpp"
#include "desk/kit/surface.hpp"

namespace talvine::desk::kit {
namespace {

// Gives `Overlay` its three shapes: a centred card, a sheet on the bottom edge and a page over
// everything. Each constructor hands the base a panel and a manner of entrance, then content is
// laid out inside that panel. The base asks `panelRect` for the panel's place on opening, on a
// resize and when the layout changes, so these functions compute it afresh from the current size.
// The sheet also filters its handle's mouse events into `pull_`, from which `panelRect` derives
// the height or the slide.
constexpr double kScrimOpacity = 0.54;
constexpr Motion kQuickFade{150, Curve::EaseOut};

constexpr int kDialogInset = 24;
constexpr int kNarrowestDialog = 280;
// Leaves 560 - 2 * 24 = 512 for the content.
constexpr int kWidestDialog = 560;
/// In a window narrower than this a dialog keeps less distance from the sides.
constexpr int kNarrowWindow = 600;

constexpr int kWidestSheet = 640;
constexpr int kSheetRadius = 28;
constexpr int kRoomAboveSheet = 80;
constexpr int kLowestSheet = 100;

/// Its lower corners lie outside the widget, so that only the upper ones are round.
class SheetSurface : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        fillRounded(painter, rect().adjusted(0, 0, 0, kSheetRadius), kSheetRadius,
                    colors().surfaceContainer);
    }
};

QWidget* sheetHandle() {
    QWidget* handle = canvas({0, 28}, [](QPainter& painter, const QRectF& box) {
        fillRounded(painter, boxAt(box.center().x() - 16, {32, 4}, box), kStadium,
                    colors().outline);
    });
    // The handle has to receive the mouse itself, because the sheet's event filter sees only what
    // is delivered to it.
    handle->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    handle->setCursor(Qt::SizeVerCursor);
    return named("sheet-handle", handle);
}

}  // namespace

DialogFrame::DialogFrame(const Text& title)
    : Overlay(new Surface({.fill = &ColorScheme::surfaceContainer,
                           .border = &ColorScheme::outlineVariant,
                           .radius = 32}),
              {Entrance::Fade, kQuickFade, kScrimOpacity}),
      icon_(iconView({})->color(&ColorScheme::secondary)),
      title_(label({}, type::kHeadlineSmall)),
      content_(column()),
      actions_(wrap(padding(kDialogInset, 8, kDialogInset, 0), spacing(8), align(Qt::AlignRight))) {
    // Built here and not in the initializer list, since `frame_` is declared before the parts it
    // holds. Icon and title get their side inset here; the content brings its own.
    frame_ = column(padding(0, kDialogInset), spacing(16),
                    column(padding(kDialogInset, 0), spacing(16), centered(icon_), title_),
                    flexible(content_), actions_);
    frame_.attachTo(panelWidget());
    icon_->hide();
    setTitle(title);
}

void DialogFrame::setTitle(const Text& title) {
    title_->setLabel(title)->setVisible(!title.empty());
    kit::setAccessibleName(this, title);
}

void DialogFrame::setIcon(Icon icon) {
    icon_->setGraphic(icon)->show();
    title_->align(Qt::AlignHCenter);
}

void DialogFrame::setContent(QWidget* content, int width) {
    // The inset scrolls with the content, which leaves the scroll bar a margin to float in.
    content_.clear();
    content_.add(flexible(scrolling(column(padding(kDialogInset, 0), content))));
    // The given width is the content's, so 400 makes a card of 448. A width of 0 leaves an earlier
    // one in force.
    if (width > 0) width_ = width + 2 * kDialogInset;
}

void DialogFrame::setActions(const std::vector<QWidget*>& actions) {
    actions_.clear();
    actions_.add(actions);
}

// Drops the frame's padding and hides the title, but the accessible name set with the title stays.
void DialogFrame::setBody(QWidget* body, QSize limit, bool fillsHeight) {
    title_->hide();
    frame_.add(padding(0));
    frame_.add(expanded(body));
    width_ = limit.width();
    maxHeight_ = limit.height();
    fillsHeight_ = fillsHeight;
}

void DialogFrame::setMargins(int horizontal, int vertical) {
    margins_ = QSize(horizontal, vertical);
    if (isOpen()) placePanel();
}

// Settles the width first, then the height for that width, because wrapped text grows taller as
// the card narrows. In a window of 500 by 700 the margins are 16 and 24, which leaves 468 by 652;
// a size hint of 700 is clamped to 560 and then cut to 468, with the left edge at 16.
QRect DialogFrame::panelRect() const {
    const QSize margins = margins_.value_or(QSize(width() < kNarrowWindow ? 16 : 40, 24));
    // A window smaller than its margins gives an empty card, not a negative size.
    const QSize room = (size() - 2 * margins).expandedTo({0, 0});
    const int wanted =
        width_ ? *width_
               : std::clamp(panelWidget()->sizeHint().width(), kNarrowestDialog, kWidestDialog);
    const int cardWidth = std::min(wanted, room.width());
    const int natural = fillsHeight_ ? maxHeight_ : heightAt(panelWidget(), cardWidth);
    const int cardHeight = std::min({natural, maxHeight_, room.height()});
    return {(width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight};
}

SheetFrame::SheetFrame(Motion motion)
    : Overlay(new SheetSurface, {Entrance::Rise, motion, kScrimOpacity}), handle_(sheetHandle()) {
    frame_ = column(handle_);
    frame_.attachTo(panelWidget());
    handle_->installEventFilter(this);
}

// Adds below the handle and replaces nothing, so it is meant to be called once.
void SheetFrame::setContent(QWidget* content) {
    frame_.add(expanded(scrolling(content)));
}

int SheetFrame::restingHeight() const {
    if (extents_) return qRound(extents_->initial * height());
    const int natural = heightAt(panelWidget(), std::min(width(), kWidestSheet));
    // A window 800 high allows 720. One 150 high allows 100 and not 70, so that the sheet stays
    // usable.
    return std::min(natural, std::max(kLowestSheet, height() - kRoomAboveSheet));
}

// Take a height of 1000 with extents 0.5, 0.3 and 0.9. Pulling down 350 leaves 150 showing of a
// sheet that stays 300 high, so its top is at 850; pulling up 600 stops at 900. Without extents
// all three heights are equal, and a pull can only slide the sheet down.
QRect SheetFrame::panelRect() const {
    const int sheetWidth = std::min(width(), kWidestSheet);
    const int resting = restingHeight();
    const int lowest = extents_ ? qRound(extents_->smallest * height()) : resting;
    const int highest = extents_ ? qRound(extents_->largest * height()) : resting;
    const int shown = clamp_to(resting - pull_, 0, highest);
    // Below its lowest height the sheet slides out of the window instead of shrinking.
    return {(width() - sheetWidth) / 2, height() - shown, sheetWidth, std::max(shown, lowest)};
}

bool SheetFrame::eventFilter(QObject*, QEvent* event) {
    const auto pointerY = [event] {
        // Global, because the handle moves along with the sheet and a local position would shift
        // under the pointer.
        return static_cast<QMouseEvent*>(event)->globalPosition().toPoint().y();
    };
    switch (event->type()) {
        case QEvent::MouseButtonPress: grabY_ = pointerY(); return true;
        case QEvent::MouseMove:
            pull_ = pointerY() - grabY_;
            placePanel();
            return true;
        case QEvent::MouseButtonRelease: endDrag(); return true;
        default: return false;
    }
}

void SheetFrame::endDrag() {
    const QRect place = panelRect();
    const int hidden = place.y() + place.height() - height();
    // More than a third out of sight dismisses. A sheet 300 high with 150 hidden closes from where
    // it was let go, and one with 50 hidden returns to full view.
    if (hidden > place.height() / 3) {
        dismiss();
        return;
    }
    // Kept as a fraction, so the height chosen by dragging follows later changes of the window. It
    // must be stored before `pull_` is cleared, or the sheet would return to its old height.
    if (extents_) extents_->initial = static_cast<double>(place.height()) / height();
    pull_ = 0;
    placePanel();
}

PageFrame::PageFrame() : PageFrame(kQuickFade) {}

PageFrame::PageFrame(Motion fade)
    : Overlay(new Surface({.fill = &ColorScheme::surface}), {Entrance::Fade, fade, 0}) {}

void PageFrame::setContent(QWidget* content) {
    stack(content).attachTo(panelWidget());
}

QWidget* topBar(QWidget* leading, Label* title, const std::vector<QWidget*>& actions) {
    // A function and not a colour, so that the palette is read when the tint is asked for, not
    // when the bar is built.
    const ThemedColor tint = [](const ColorScheme&) {
        return theme::Theme::instance().palette().barTint;
    };
    title->textStyle(type::kTitleMedium)->maxLines(1);
    return surface({.fill = tint},
                   column(row(padding(8, 8, 12, 8), spacing(8), leading, expanded(title), actions),
                          divider()));
}

}  // namespace talvine::desk::kit
