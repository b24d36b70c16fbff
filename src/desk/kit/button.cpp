/*
 * Measures and paints buttons of five kinds. Size and painting both build on sideInset,
 * graphicsWidth and shownLabel, so a change to one of these moves both the hint and the picture.
 * For each paint, look() picks the colours from kind, state and theme, and the content is then
 * drawn in a row or stacked over the fill and overlay. The only animation is the slide of the
 * leading icon, driven by checkStateSet.
 */
#include "desk/kit/button.hpp"

#include "desk/kit/paint.hpp"

namespace talvine::desk::kit {
namespace {

using theme::withAlpha;

constexpr int kUsualHeight = 40;
constexpr int kCompactHeight = 32;
constexpr int kGraphicGap = 8;
constexpr int kStackedGap = 2;
constexpr int kStackedInset = 6;
/// How far the icon of a selected button slides, as a fraction of its size.
constexpr double kSlideSideways = 0.15;
constexpr double kSlideUp = 0.1;

}  // namespace

Button::Button(Kind kind, const Text& label, Graphic graphic)
    : kind_(kind), leading_(std::move(graphic)), graphicSize_(kind == Kind::Icon ? 22 : 18) {
    setSizePolicy(kind == Kind::Icon ? QSizePolicy::Fixed : QSizePolicy::Preferred,
                  QSizePolicy::Fixed);
    setCaption(label);
}

// An icon button draws no label, though its caption stays set; an empty result also removes the
// gaps beside its graphics.
QString Button::shownLabel() const {
    return kind_ == Kind::Icon ? QString() : caption().str();
}

// The first rule that applies wins: an explicit inset, then stacking, then the kind, then whether
// there is a leading icon.
int Button::sideInset() const {
    if (inset_) return *inset_;
    if (stacked_) return 4;
    if (kind_ == Kind::Text) return compact_ ? 10 : 12;
    return compact_ ? 12 : leading_ ? 18 : 24;
}

// Each graphic brings its own gap towards the label: one 18 wide counts as 26, or as 18 without a
// label.
int Button::graphicsWidth() const {
    const int gap = shownLabel().isEmpty() ? 0 : kGraphicGap;
    int total = 0;
    for (const Graphic* graphic : {&leading_, &trailing_}) {
        if (*graphic) total += graphic->size(graphicSize_).width() + gap;
    }
    return total;
}

QSize Button::sizeHint() const {
    const int least = compact_ ? kCompactHeight : kUsualHeight;
    if (kind_ == Kind::Icon) return {least, least};

    const QSize graphic = leading_.size(graphicSize_);
    const int words = textWidth(shownLabel(), style_);
    if (stacked_) {
        return {std::max(words, graphic.width()) + 2 * sideInset(),
                graphic.height() + kStackedGap + style_.linePixels() + 2 * kStackedInset};
    }
    return {words + graphicsWidth() + 2 * sideInset(), std::max(least, style_.linePixels() + 12)};
}

// A row may shrink until its graphics and 40 pixels remain, but never asks for more than its
// natural width. With a natural width of 150 and 26 for graphics the minimum is 66. The height
// does not shrink.
QSize Button::minimumSizeHint() const {
    const QSize natural = sizeHint();
    return natural.boundedTo({(stacked_ ? 0 : graphicsWidth()) + kUsualHeight, natural.height()});
}

void Button::checkStateSet() {
    // Only text buttons animate; for the other kinds the value stays at 0 and the icon does not
    // move.
    selection_.animateTo(isSelected() && kind_ == Kind::Text ? 1 : 0);
}

Button::Look Button::filledLook() const {
    const ColorScheme& scheme = colors();
    const theme::HandwritingPalette& palette = theme::Theme::instance().palette();
    Look look{.fill = scheme.primary, .content = scheme.onPrimary};
    if (!scheme.isDark()) {
        if (!isEnabled()) look = {.fill = disabledContainer(), .content = disabledContent()};
        if (isHovered()) look = {.fill = palette.trim, .content = palette.onTrim()};
        // The lines above replace the whole look, so overlay and border must be set after them.
        look.overlay = stateLayer(scheme.onPrimary);
        look.border = palette.trim;
        return look;
    }
    if (!isEnabled()) {
        return {.fill = scheme.surfaceContainerHigh,
                .content = withAlpha(scheme.onSurfaceVariant, 0.62)};
    }
    // A button that is pressed is usually hovered too, so the pressed state is asked for first.
    look.overlay = isDown()      ? withAlpha(scheme.surface, 0.18)
                   : isHovered() ? withAlpha(Qt::white, 0.15)
                                 : stateLayer(scheme.onPrimary);
    if (showsFocus(this)) {
        look.border = scheme.onSurface;
        look.borderWidth = 2;
    }
    return look;
}

Button::Look Button::outlinedLook() const {
    const ColorScheme& scheme = colors();
    Look look{.content = contentColor(this, scheme.onSurface),
              .overlay = stateLayer(scheme.primary),
              .border = scheme.outlineVariant};
    if (isSelected()) look.fill = scheme.secondaryContainer;
    if (scheme.isDark() && isEnabled()) {
        const bool focused = showsFocus(this);
        // Focus outranks hovering and pressing, and is the only state with the thicker border.
        look.border = focused                   ? scheme.secondary
                      : isHovered() || isDown() ? scheme.primary
                                                : scheme.outline;
        look.borderWidth = focused ? 2 : 1;
    }
    return look;
}

Button::Look Button::plainLook() const {
    const ColorScheme& scheme = colors();
    Look look{.content = kind_ == Kind::Icon ? scheme.onSurfaceVariant : scheme.onSurface};
    // Tonal buttons and selected icon buttons share one look. A selected text button gets a faint
    // tint in a dark scheme and a solid fill in a light one.
    if (kind_ == Kind::Tonal || (kind_ == Kind::Icon && isSelected())) {
        look = {.fill = scheme.secondaryContainer, .content = scheme.onSecondaryContainer};
    } else if (isSelected() && scheme.isDark()) {
        look = {.fill = withAlpha(scheme.primary, 0.12), .content = scheme.primary};
    } else if (isSelected()) {
        look = {.fill = scheme.primary, .content = scheme.onPrimary};
    }
    if (!isEnabled()) {
        // A button without a fill stays without one when disabled; only a visible fill turns grey.
        look = {.fill = look.fill.alpha() > 0 ? disabledContainer() : look.fill,
                .content = disabledContent()};
    }
    // Taken from the final content colour, so it has to follow the changes for selected and
    // disabled.
    look.overlay = stateLayer(look.content);
    return look;
}

Button::Look Button::look() const {
    Look look = kind_ == Kind::Filled     ? filledLook()
                : kind_ == Kind::Outlined ? outlinedLook()
                                          : plainLook();
    // A colour set by the caller yields to the selected and disabled colours, which have to go
    // with their fills.
    if (isEnabled() && !isSelected()) look.content = color_.valueOr(look.content);
    return look;
}

void Button::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Look now = look();
    fillRounded(painter, rect(), kStadium, now.fill);
    fillRounded(painter, rect(), kStadium, now.overlay);
    strokeRounded(painter, rect(), kStadium, now.border, now.borderWidth);
    if (stacked_) {
        paintStacked(painter, now.content);
    } else {
        paintInRow(painter, now.content);
    }
}

void Button::paintInRow(QPainter& painter, const QColor& content) const {
    // A squeezed button gives up its inset before it cuts its label.
    const int leastInset = std::min(sideInset(), kGraphicGap);
    // Width 100, graphics 26 and an inset of 18 leave 100 - 26 - 2 * 8 = 58 for the label. A label
    // of 70 is then held to 58 and the content starts at 8; one of 30 keeps its width and starts
    // at 22 when centred.
    const int room = std::max(0, width() - graphicsWidth() - 2 * leastInset);
    const int words = std::min(textWidth(shownLabel(), style_), room);
    const int centredLeft = (width() - words - graphicsWidth()) / 2;
    double x = alignStart_ ? std::min(sideInset(), centredLeft) : centredLeft;
    if (leading_) {
        const QSize size = leading_.size(graphicSize_);
        // The slide shifts only the icon's box, not `x`, so the label stays still during the
        // animation.
        const double slide = selection_.value() * kSlideSideways * size.width();
        leading_.paint(painter, boxAt(x + slide, size, rect()), content);
        x += size.width() + kGraphicGap;
    }
    if (alignStart_ && textWidth(shownLabel(), style_) > room) {
        // In a list of buttons a long label breaks into two close lines.
        const Paragraph lines(shownLabel(), style_.leading(1.1), room, 2);
        lines.paint(painter, boxAt(x, QSizeF(room, lines.size().height()), rect()), content);
    } else {
        paintText(painter, QRectF(x, 0, words, height()), shownLabel(), style_, content);
    }
    // `words` is already limited to the room, so the trailing graphic stays inside the button
    // beside a label that is too long.
    trailing_.paint(painter, boxAt(x + words + kGraphicGap, trailing_.size(graphicSize_), rect()),
                    content);
}

void Button::paintStacked(QPainter& painter, const QColor& content) const {
    const QSizeF size = leading_.size(graphicSize_);
    // Icon, gap and line are centred as one block; the slide then lifts the icon alone.
    const double top = (height() - size.height() - kStackedGap - style_.linePixels()) / 2;
    const double slide = selection_.value() * kSlideUp * size.height();
    leading_.paint(painter, {QPointF((width() - size.width()) / 2, top - slide), size}, content);
    const QRectF line(1, top + size.height() + kStackedGap, width() - 2, style_.linePixels());
    paintText(painter, line, shownLabel(), style_, content, Qt::AlignHCenter);
}

Button* filledButton(const Text& label, Graphic graphic) {
    return new Button(Button::Kind::Filled, label, std::move(graphic));
}

Button* tonalButton(const Text& label, Graphic graphic) {
    return new Button(Button::Kind::Tonal, label, std::move(graphic));
}

Button* outlinedButton(const Text& label, Graphic graphic) {
    return new Button(Button::Kind::Outlined, label, std::move(graphic));
}

Button* textButton(const Text& label, Graphic graphic) {
    return new Button(Button::Kind::Text, label, std::move(graphic));
}

Button* iconButton(Graphic graphic, const Text& label) {
    return (new Button(Button::Kind::Icon, label, std::move(graphic)))->tooltip(label);
}

}  // namespace talvine::desk::kit
