/*
 * Paints the kit's rounded boxes and builds the containers that stand on them: plain surfaces,
 * tiles that blend into a second look, and a titled panel. The boxes of surfaces and tiles both go
 * through paintBox, so shadow, fill and border have one order. In the panel, a change of title,
 * actions, extra, width or look ends in placeHeaderExtra, which decides from the current size
 * hints where the actions and the extra go. It may run at any time, because it moves a widget only
 * when that widget is not yet where it belongs.
 */
#include "desk/kit/surface.hpp"

#include <QLayout>

#include "desk/kit/canvas.hpp"
#include "desk/kit/heading.hpp"
#include "desk/kit/paint.hpp"

namespace talvine::desk::kit {
namespace {

/// A widget cannot paint outside itself, so a raised box leaves this much below it to its shadow.
constexpr double kShadowDepth = 2;
// Used both as the frame's padding and in the width sum of placeHeaderExtra, so the two cannot
// drift apart.
constexpr int kPanelInset = 12;
constexpr int kHeaderSpacing = 8;
constexpr int kInlineExtraFrom = 570;
constexpr double kInlineExtraShare = 0.76;

}  // namespace

// In the light look a raised shape is cut 2 short at the bottom, and two faint copies are drawn
// first, shifted down by 2 and by 1. For a box 100 high the shape ends at 98 and the copies at 100
// and 99, so the shadow is darkest next to the shape and never leaves the box. In the dark look
// the shape takes the whole box.
void paintBox(QPainter& painter, const QRectF& box, const BoxStyle& style) {
    QRectF shape = box;
    if (style.raised && !colors().isDark()) {
        shape.setBottom(box.bottom() - kShadowDepth);
        for (const double drop : {kShadowDepth, kShadowDepth / 2}) {
            fillRounded(painter, shape.translated(0, drop), style.radius,
                        theme::withAlpha(colors().onSurface, 0.055));
        }
    }
    fillRounded(painter, shape, style.radius, style.fill.value());
    strokeRounded(painter, shape, style.radius, style.border.value(), style.borderWidth);
}

BoxStyle cardStyle() {
    return {.fill = theme::byBrightness(&ColorScheme::surfaceContainer, theme::argb(0x40000000)),
            .border = &ColorScheme::outlineVariant,
            .radius = 32,
            .raised = true};
}

BoxStyle fieldStyle() {
    return {
        .fill = theme::byBrightness(&ColorScheme::surfaceContainerLowest, theme::argb(0x35000000)),
        .border = &ColorScheme::outlineVariant,
        .radius = 28};
}

void Surface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBox(painter, rect(), style_);
}

// Sets only the target. paintEvent reads the value on the way there, 0 being the resting look and
// 1 the selected one.
void Tile::checkStateSet() {
    selection_.animateTo(isSelected() ? 1 : 0);
}

void Tile::paintEvent(QPaintEvent*) {
    const double t = selection_.value();
    const auto between = [t](const ThemedColor& from, const ThemedColor& to) {
        // An unset end is the other's colour made clear, so the blend does not pass through grey.
        return theme::lerp(from.valueOr(theme::withAlpha(to.value(), 0)),
                           to.valueOr(theme::withAlpha(from.value(), 0)), t);
    };
    // Radius and shadow stay those of the resting style; only fill, border and border width move.
    // Halfway between widths 1 and 3 the border is 2 wide.
    BoxStyle now = style_;
    now.fill = between(style_.fill, selectedStyle_.fill);
    now.border = between(style_.border, selectedStyle_.border);
    now.borderWidth = std::lerp(style_.borderWidth, selectedStyle_.borderWidth, t);

    QPainter painter(this);
    if (!isEnabled()) painter.setOpacity(0.6);
    paintBox(painter, rect(), now);
    // Painted last, so that the state layer tints the fill and the border alike. The opacity of a
    // disabled tile applies to it too.
    fillRounded(painter, rect(), now.radius, stateLayer(colors().onSurface));
}

// Members are initialised in the order of their declaration, so actions_ has to stay declared
// before actionsBox_, which is made from it.
WorkbenchPanel::WorkbenchPanel(const Text& title, Icon icon)
    : Surface(cardStyle()),
      title_(label(title, type::kTitleMedium)),
      actions_(row()),
      seal_(iconView(iconSeal(icon))),
      actionsBox_(actions_),
      actionsRow_(row()),
      lowerActions_(row(align(Qt::AlignRight))),
      inlineSlot_(column()),
      lowerSlot_(column(padding(0, 4, 0, 0))) {
    header_ =
        column(row(spacing(kHeaderSpacing), seal_, expanded(title_), actionsRow_, inlineSlot_),
               lowerActions_, lowerSlot_, waveDivider(20));
    // The actions start beside the title; placeHeaderExtra then moves them between this row and
    // lowerActions_.
    actionsRow_->layout()->addWidget(actionsBox_);
    frame_ = column(padding(kPanelInset), header_);
    frame_.attachTo(this);
    placeHeaderExtra();
    // The placement rests on size hints and on theme::scaled, so it is worked out afresh when the
    // look changes.
    onLookChange(this, [this] { placeHeaderExtra(); });
}

void WorkbenchPanel::setTitle(const Text& title) {
    title_->setLabel(title);
    placeHeaderExtra();
}

// Call this once: an earlier body is not taken out.
void WorkbenchPanel::setBody(QWidget* body) {
    frame_.add(expanded(body));
}

void WorkbenchPanel::addHeaderAction(QWidget* action) {
    actions_.add(action);
    placeHeaderExtra();
}

// The former extra leaves its slot's layout and is hidden, but stays a child of that slot, so the
// panel still owns it until it is given another parent. One that already lives outside the header
// is not touched.
void WorkbenchPanel::setHeaderExtra(QWidget* extra) {
    if (extra_ && extra_ != extra && header_->isAncestorOf(extra_)) {
        extra_->parentWidget()->layout()->removeWidget(extra_);
        extra_->hide();
    }
    extra_ = extra;
    placeHeaderExtra();
}

// The header's hidden state is the only record of whether the panel is bare, so nothing else may
// hide or show the header.
void WorkbenchPanel::setBare(bool bare) {
    if (bare == header_->isHidden()) return;
    header_->setVisible(!bare);
    frame_.add(padding(bare ? 0 : kPanelInset));
    // Apart from the card's fill, the bare box has the defaults of BoxStyle: no border, radius 0
    // and no shadow.
    setBox(bare ? BoxStyle{.fill = cardStyle().fill} : cardStyle());
}

void WorkbenchPanel::resizeEvent(QResizeEvent*) {
    // An extra that something else has adopted meanwhile is left where it is.
    if (extra_ && !header_->isAncestorOf(extra_)) extra_ = nullptr;
    placeHeaderExtra();
}

// Works out the places from the width alone. At width 624 the room is 600 and an inline extra
// would get 456. With 100 for seal, title and gaps and 30 for actions, the sum is 100 + 30 + 8 +
// 456 = 594, which fits if the scaled threshold is met too. With actions of 60 it is 624, so the
// extra goes below while the actions stay beside the title.
void WorkbenchPanel::placeHeaderExtra() {
    const int room = width() - 2 * kPanelInset;
    // Actions that would squeeze the title go below it, so that the title keeps its one line.
    const int title = seal_->sizeHint().width() + title_->sizeHint().width() + 2 * kHeaderSpacing;
    const int actions = actionsBox_->sizeHint().width();
    const bool actionsBelow = title + actions > room;
    QWidget* from = actionsBelow ? actionsRow_ : lowerActions_;
    QWidget* to = actionsBelow ? lowerActions_ : actionsRow_;
    // Skipped when the box is already in place, as this runs at every resize. Adding it to the
    // other row gives it a new parent, which hides a widget in Qt, hence the call to show.
    if (to->layout()->indexOf(actionsBox_) < 0) {
        from->layout()->removeWidget(actionsBox_);
        to->layout()->addWidget(actionsBox_);
        actionsBox_->show();
    }
    lowerActions_->setVisible(actionsBelow);
    // Beside the title only where it leaves the title its one line too.
    const int inlineWidth = std::max(0, qRound(kInlineExtraShare * room));
    // Actions that went below take no width from the title row, so they are not counted.
    const int besideExtra = title + (actionsBelow ? 0 : actions) + kHeaderSpacing + inlineWidth;
    const bool isInline = room >= theme::scaled(kInlineExtraFrom) && besideExtra <= room;
    inlineSlot_->setFixedWidth(inlineWidth);
    // Without an extra both slots are hidden, so neither leaves a gap in the header.
    inlineSlot_->setVisible(extra_ && isInline);
    lowerSlot_->setVisible(extra_ && !isInline);

    QLayout* slot = (isInline ? inlineSlot_ : lowerSlot_)->layout();
    if (extra_ && slot->indexOf(extra_) < 0) {
        slot->addWidget(extra_);
        extra_->show();
    }
}

// The box has no parent yet; the caller must put it into a layout or give it one.
Surface* surface(BoxStyle style, const Layout& content) {
    auto* box = new Surface(std::move(style));
    content.attachTo(box);
    return box;
}

Surface* card(const Layout& content) {
    return surface(cardStyle(), content);
}

Tile* tile(BoxStyle style, const Layout& content) {
    auto* box = new Tile(std::move(style));
    content.attachTo(box);
    return box;
}

WorkbenchPanel* panel(const Text& title, Icon icon, QWidget* body) {
    auto* frame = new WorkbenchPanel(title, icon);
    frame->setBody(body);
    return frame;
}

Surface* chapterHeading(const Text& title, const Text& body, QWidget* trailing) {
    return surface(
        {.fill = &ColorScheme::surface, .border = &ColorScheme::outlineVariant, .radius = 32},
        column(padding(24, 20),
               row(spacing(12), expanded(heading(title, type::kHeadlineMedium)), trailing),
               waveDivider(24), label(body, type::kBodyLarge.leading(1.65))));
}

Surface* errorBanner(Label* message, QWidget* action) {
    return surface({.fill = &ColorScheme::errorContainer, .radius = 16},
                   row(padding(16, 10, 8, 10), spacing(12),
                       iconView(Icon::ErrorOutline)->color(&ColorScheme::onErrorContainer),
                       expanded(message->color(&ColorScheme::onErrorContainer)), action));
}

}  // namespace talvine::desk::kit
