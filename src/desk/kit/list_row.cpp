/*
 * A switch that paints itself and a list row made of child widgets. The switch draws everything
 * from one animated number, 0 for off and 1 for on. The row lays out its picture, labels and
 * trailing widgets through content_ and paints only the background behind them. In a switch row
 * the selected state lives in the row, and checkStateSet() copies it to the switch, which then
 * animates.
 */
#include "desk/kit/list_row.hpp"

#include "desk/kit/canvas.hpp"
#include "desk/kit/label.hpp"
#include "desk/kit/paint.hpp"

namespace talvine::desk::kit {
namespace {

constexpr QSize kSwitchSize(52, 32);
constexpr int kRowInset = 16;
constexpr int kRowVerticalInset = 8;

}  // namespace

Switch::Switch() {
    setCheckable(true);
    setFixedSize(kSwitchSize);
}

Switch* Switch::onToggle(std::function<void(bool)> toggled) {
    return onClick(toggling(std::move(toggled)));
}

// AnimatedValue jumps instead of moving while the switch is hidden, so a state set before it is
// shown appears without a slide.
void Switch::checkStateSet() {
    position_.animateTo(isSelected() ? 1 : 0);
}

void Switch::paintEvent(QPaintEvent*) {
    const ColorScheme& scheme = colors();
    const double on = position_.value();
    const bool enabled = isEnabled();
    const QColor offLine = enabled ? scheme.outline : disabledContainer();
    const QColor track = enabled ? theme::lerp(scheme.surfaceContainerHighest, scheme.secondary, on)
                                 : theme::withAlpha(scheme.onSurface, std::lerp(0.03, 0.12, on));
    const QColor thumb = enabled ? theme::lerp(scheme.outline, scheme.onSecondary, on)
                                 : theme::lerp(disabledContent(), scheme.surface, on);

    QPainter painter(this);
    fillRounded(painter, rect(), kStadium, track);
    // The outline fades as the track fills: halfway it has half its alpha, and at 1 it is gone.
    strokeRounded(painter, rect(), kStadium, theme::withAlpha(offLine, offLine.alphaF() * (1 - on)),
                  2);
    const double half = height() / 2.0;
    // With a size of 52 by 32 the centre travels from x = 16 to x = 36. Halfway it is at 26 and
    // the thumb's radius is 10; while pressed the radius is 14 in either state.
    const QPointF centre(std::lerp(half, width() - half, on), half);
    // The state layer goes under the thumb, and its radius of half the height keeps it inside the
    // widget.
    fillCircle(painter, centre, half, stateLayer(isSelected() ? thumb : scheme.onSurface));
    fillCircle(painter, centre, isDown() ? 14 : std::lerp(8.0, 12.0, on), thumb);
}

ListRow::ListRow(const Text& title, Graphic leading)
    : leading_(iconView({})),
      title_(label({}, type::kBodyLarge.leading(1.4))->keepWords()),
      subtitle_(label()->color(&ColorScheme::onSurfaceVariant)) {
    content_ = row(spacing(16), leading_, expanded(column(spacing(2), title_, subtitle_)));
    content_.attachTo(this);
    setMinimumHeight(52);
    setFocusPolicy(Qt::NoFocus);
    unsetCursor();
    // The setters finish the setup, so an empty subtitle or picture starts hidden and takes no
    // room. inset() adds to content_, which must exist by now.
    inset(kRowInset)->setLabel(title)->setSubtitle({})->setGraphic(std::move(leading));
}

ListRow* ListRow::onClick(Action action) {
    // Read before the action is moved away. An empty action makes the row passive again: no focus,
    // no hand cursor, no state layer.
    interactive_ = static_cast<bool>(action);
    setFocusPolicy(interactive_ ? Qt::TabFocus : Qt::NoFocus);
    setCursor(interactive_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    return Pressable::onClick(std::move(action));
}

ListRow* ListRow::setLabel(const Text& title) {
    title_->setLabel(title);
    return Pressable::setLabel(title);
}

ListRow* ListRow::setSubtitle(const Text& subtitle) {
    subtitle_->setLabel(subtitle)->setVisible(!subtitle.empty());
    return this;
}

ListRow* ListRow::setGraphic(Graphic leading) {
    // Must come before the move on the next line, which may leave the graphic empty.
    leading_->setVisible(static_cast<bool>(leading));
    leading_->setGraphic(std::move(leading));
    return this;
}

// Goes after the expanded text column and so to the right end; further calls add more widgets to
// the right of it.
ListRow* ListRow::trailing(QWidget* widget) {
    content_.add(widget);
    return this;
}

ListRow* ListRow::trailing(Icon icon) {
    return trailing(iconView(icon, 20));
}

ListRow* ListRow::inset(int horizontal) {
    content_.add(padding(horizontal, kRowVerticalInset));
    return this;
}

ListRow* ListRow::compact() {
    title_->textStyle(type::kBodyMedium);
    subtitle_->textStyle(type::kBodySmall);
    content_.add(spacing(12));
    setMinimumHeight(40);
    return this;
}

ListRow* ListRow::withSwitch() {
    // The row is the control; its switch only shows the state.
    switch_ = new Switch;
    // Tab and presses must land on the row. A switch that took them itself would flip alone and no
    // longer match the row.
    switch_->setFocusPolicy(Qt::NoFocus);
    switch_->setAttribute(Qt::WA_TransparentForMouseEvents);
    return trailing(switch_)->setOn(false);
}

void ListRow::checkStateSet() {
    if (switch_) switch_->setOn(isSelected());
}

ListRow* ListRow::onToggle(std::function<void(bool)> toggled) {
    return onClick(toggling(std::move(toggled)));
}

// Children paint after their parent, so this stays behind the labels. A selected row is filled
// only when it has no switch, since the switch already shows the state.
void ListRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (isSelected() && !switch_)
        fillRounded(painter, rect(), radius_, colors().secondaryContainer);
    if (interactive_) fillRounded(painter, rect(), radius_, stateLayer(colors().onSurface));
}

Switch* toggleSwitch() {
    return new Switch;
}

ListRow* listRow(const Text& title, Graphic leading) {
    return new ListRow(title, std::move(leading));
}

ListRow* switchRow(const Text& title, Graphic leading) {
    return listRow(title, std::move(leading))->withSwitch();
}

}  // namespace talvine::desk::kit
