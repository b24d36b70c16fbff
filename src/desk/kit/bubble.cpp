/*
 * Shows a short text next to an anchor on the stage. Each call of showBeside stores the text,
 * measures it, picks a side with enough room and raises the bubble above its siblings; painting
 * then lays out the same text again. The bubble starts hidden and lets the mouse through, so it
 * does not disturb what lies beneath.
 */
#include "desk/kit/bubble.hpp"

#include "base/numeric.hpp"
#include "desk/kit/control.hpp"
#include "desk/kit/paint.hpp"

namespace talvine::desk::kit {
namespace {

constexpr int kWidestText = 320;
constexpr int kDistance = 6;

}  // namespace

Bubble::Bubble(Kind kind, QWidget* stage) : QWidget(stage), kind_(kind) {
    setObjectName(kind == Kind::Tooltip ? "tooltip" : "slider-bubble");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

QMargins Bubble::inset() const {
    return kind_ == Kind::Tooltip ? QMargins(8, 4, 8, 4) : QMargins(10, 6, 10, 6);
}

void Bubble::showBeside(const QRect& anchor, const QString& text) {
    text_ = text;
    setAccessibleName(text);
    // Style, widest width and inset must match those in paintEvent, or the text would not fit the
    // bubble.
    const QSize size = Paragraph(text, type::kLabelMedium, kWidestText).size().grownBy(inset());
    const QSize room = parentWidget()->size();
    const int above = anchor.top() - kDistance - size.height();
    const int below = anchor.bottom() + kDistance;
    // For a value whose anchor has its top at 20 and whose bubble is 28 high, `above` is 20 - 6 -
    // 28 = -14, so it goes below.
    const bool goesBelow =
        kind_ == Kind::Tooltip ? below + size.height() <= room.height() : above < 0;
    const int left = clamp_to(anchor.center().x() - size.width() / 2, kDistance,
                              room.width() - kDistance - size.width());
    setGeometry({QPoint(left, goesBelow ? below : above), size});
    raise();
    show();
    update();
}

void Bubble::paintEvent(QPaintEvent*) {
    const bool tooltip = kind_ == Kind::Tooltip;
    QPainter painter(this);
    fillRounded(painter, rect(), tooltip ? 6 : kStadium,
                tooltip ? colors().inverseSurface : colors().secondary);
    Paragraph(text_, type::kLabelMedium, kWidestText)
        .paint(painter, rect().marginsRemoved(inset()),
               tooltip ? colors().onInverseSurface : colors().onSecondary);
}

}  // namespace talvine::desk::kit
