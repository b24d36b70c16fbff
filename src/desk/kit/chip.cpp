/*
 * Measures and paints a pill with a caption and an optional leading graphic. Both sizeHint and
 * paintEvent take the graphic from shownGraphic, so a tick that appears on selection widens the
 * hint as well as the picture. The insets and gaps used in the two must stay equal, or the caption
 * would no longer fit its space.
 */
#include "desk/kit/chip.hpp"

#include "desk/kit/paint.hpp"

namespace talvine::desk::kit {
namespace {

constexpr int kIconSize = 18;
constexpr int kGraphicGap = 6;
constexpr int kSideInset = 14;
/// A picture sits closer to the edge than a word.
constexpr int kGraphicInset = 10;

}  // namespace

Chip::Chip(const Text& label, Graphic graphic) : graphic_(std::move(graphic)) {
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setCaption(label);
}

Chip* Chip::onToggle(std::function<void(bool)> toggled) {
    return onClick(toggling(std::move(toggled)));
}

Graphic Chip::shownGraphic() const {
    // The tick only stands in for a missing graphic; a chip's own graphic stays when it is
    // selected.
    return !graphic_ && showsCheck_ && isSelected() ? Icon::Check : graphic_;
}

QSize Chip::sizeHint() const {
    const Graphic graphic = shownGraphic();
    const int inset = compact_ ? kGraphicInset : kSideInset;
    const int lead =
        graphic ? kGraphicInset + graphic.size(kIconSize).width() + kGraphicGap : inset;
    return {lead + textWidth(caption().str(), type::kLabelLarge) + inset,
            type::kLabelLarge.linePixels() + (compact_ ? 10 : 14)};
}

QSize Chip::minimumSizeHint() const {
    const QSize natural = sizeHint();
    // Lets a long chip shrink to twice its height, while a shorter one keeps its natural width.
    return natural.boundedTo({2 * natural.height(), natural.height()});
}

void Chip::paintEvent(QPaintEvent*) {
    const ColorScheme& scheme = colors();
    const QColor content = isSelected() ? scheme.onSecondaryContainer : scheme.onSurfaceVariant;
    QPainter painter(this);
    if (isSelected()) {
        fillRounded(painter, rect(), kStadium,
                    isEnabled() ? scheme.secondaryContainer : disabledContainer());
    }
    fillRounded(painter, rect(), kStadium, stateLayer(content));
    strokeRounded(painter, rect(), kStadium,
                  isEnabled() ? scheme.outlineVariant : disabledContainer());

    const int inset = compact_ ? kGraphicInset : kSideInset;
    QRectF words = rect().adjusted(inset, 0, -inset, 0);
    if (const Graphic graphic = shownGraphic()) {
        const QRectF box = boxAt(kGraphicInset, graphic.size(kIconSize), rect());
        graphic.paint(painter, box, contentColor(this, scheme.secondary));
        // Replaces the plain inset on the left, giving the same start as the lead in sizeHint.
        words.setLeft(box.right() + kGraphicGap);
    }
    paintText(painter, words, caption().str(), type::kLabelLarge, contentColor(this, content));
}

Chip* chip(const Text& label, Graphic graphic) {
    return new Chip(label, std::move(graphic));
}

}  // namespace talvine::desk::kit
