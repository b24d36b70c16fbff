/*
 * Draws the frame around an input widget: fill, border, a label that rises from the text line to
 * the top edge, icon, suffix and footnote. The geometry starts from inputMargins() and
 * labelOverhang(); heightForWidth(), frameRect() and lineRect() build on them, and both placement
 * and painting use those rectangles, so a new part must be counted there too. Changes of focus,
 * look or enabled state lead to refresh(), which needs setInput() to have run, since it
 * dereferences the input.
 */
#include "desk/kit/field.hpp"

#include <QEvent>

#include "desk/kit/paint.hpp"
#include "desk/kit/surface.hpp"

namespace talvine::desk::kit {
namespace {

constexpr int kInset = 12;
constexpr int kCompactInset = 7;
/// Keeps text clear of the round corners, and a risen label clear of the border's cut ends.
constexpr int kCornerRoom = 4;
constexpr int kIconSize = 20;
constexpr int kIconGap = 10;
constexpr int kFootnoteGap = 4;
constexpr double kRisenLabelSize = 12;

}  // namespace

FieldFrame::FieldFrame() {
    // Repaints on entering and leaving, which the hover tint in paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
    onLookChange(this, [this] { refresh(); });
}

void FieldFrame::setInput(QWidget* input) {
    input_ = input;
    adopt(input);
    // Focus given to the frame goes on to the input.
    setFocusProxy(input);
    refresh();
}

void FieldFrame::adopt(QWidget* child) {
    // isHidden() is also true for a widget that was never shown, so the attribute tells a
    // deliberate hide() apart. It is read first because setParent() hides the child.
    const bool staysHidden =
        child->testAttribute(Qt::WA_WState_ExplicitShowHide) && child->isHidden();
    child->setParent(this);
    child->setVisible(!staysHidden);
    child->installEventFilter(this);
}

void FieldFrame::refresh() {
    styleInput();
    if (!decoration_.label.empty()) input_->setAccessibleName(decoration_.label.str());
    input_->setAccessibleDescription(footnote().str());
    // The label rests in the line only while the input is empty and unfocused; otherwise it would
    // cover the text.
    labelRise_.animateTo(isFocused() || !isEmpty() ? 1 : 0);
    placeChildren();
    updateGeometry();
    update();
}

int FieldFrame::inputHeight(int) const {
    return decoration_.style.linePixels();
}

void FieldFrame::pressed() {
    input_->setFocus(Qt::MouseFocusReason);
}

QColor FieldFrame::textColor() const {
    return contentColor(this, decoration_.textColor.valueOr(colors().onSurface));
}

bool FieldFrame::showsHint() const {
    // An unfocused empty field shows its label where the hint would stand.
    return decoration_.label.empty() || isFocused();
}

bool FieldFrame::isFocused() const {
    return input_->hasFocus();
}

const Text& FieldFrame::footnote() const {
    // An error takes the place of the helper text, for the screen reader as well.
    return decoration_.error.empty() ? decoration_.helper : decoration_.error;
}

int FieldFrame::footnoteHeight(int width) const {
    if (footnote().empty()) return 0;
    // Wraps at the frame's width less 32, the same width that paintAffixes() uses; if they
    // differed, the reserved height would not fit the text.
    return kFootnoteGap +
           Paragraph(footnote().str(), type::kBodySmall, width - 2 * (kInset + kCornerRoom))
               .size()
               .height();
}

int FieldFrame::labelOverhang() const {
    // Space above the frame for the upper half of the risen label, which is centred on the top
    // edge. At normal scale 12 * 0.7 = 8.4 gives 8 pixels.
    return decoration_.label.empty() ? 0 : qRound(theme::scaled(kRisenLabelSize) * 0.7);
}

QMargins FieldFrame::inputMargins() const {
    const Decoration& parts = decoration_;
    const int vertical = parts.compact ? kCompactInset : kInset;
    const int side = parts.compact ? kInset : kInset + kCornerRoom;
    QMargins margins(side, vertical, side, vertical);
    // A leading graphic 20 wide moves the left margin from 16 to 16 + 20 + 10 = 46.
    if (parts.leading)
        margins += QMargins(parts.leading.size(kIconSize).width() + kIconGap, 0, 0, 0);
    if (parts.trailing && !parts.trailing->isHidden()) {
        // Replaces the right margin instead of adding to it, so it has to come before the suffix
        // is added. A trailing widget 40 wide gives 48.
        margins.setRight(parts.trailing->sizeHint().width() + 2 * kCornerRoom);
    }
    if (!parts.suffix.empty()) {
        margins += QMargins(0, 0, textWidth(parts.suffix.str(), parts.style) + kCornerRoom, 0);
    }
    return margins;
}

// For example, a labelled one-line field with a line of 24, no footnote and normal scale takes 8 +
// 12 + 24 + 12 = 56.
int FieldFrame::heightForWidth(int width) const {
    const QMargins margins = inputMargins();
    return labelOverhang() + margins.top() + inputHeight(width - margins.left() - margins.right()) +
           margins.bottom() + footnoteHeight(width);
}

QSize FieldFrame::sizeHint() const {
    const int natural = qRound(theme::scaled(240));
    return {natural, heightForWidth(natural)};
}

QSize FieldFrame::minimumSizeHint() const {
    const int line = decoration_.style.linePixels();
    // Never so narrow that the label, resting in the empty input, is cut.
    const int label =
        decoration_.label.empty()
            ? 0
            : textWidth(decoration_.label.str(), type::kBodyLarge.sized(decoration_.style.size));
    return QSize(std::max(line, label), line + labelOverhang()).grownBy(inputMargins());
}

QRect FieldFrame::frameRect() const {
    // A multiline frame fills the height it is given; a single-line one keeps its natural height
    // and leaves spare space below.
    const int total = decoration_.multiline ? height() : heightForWidth(width());
    return {0, labelOverhang(), width(), total - labelOverhang() - footnoteHeight(width())};
}

// The first text line, even in a multiline field, so label, icon and suffix stay at the top as the
// text grows.
QRect FieldFrame::lineRect() const {
    QRect line = frameRect().marginsRemoved(inputMargins());
    line.setHeight(decoration_.style.linePixels());
    return line;
}

void FieldFrame::placeChildren() {
    input_->setGeometry(frameRect().marginsRemoved(inputMargins()));
    if (QWidget* trailing = decoration_.trailing) {
        const QSize size = trailing->sizeHint();
        // In a field 240 wide, a trailing widget of 40 starts at 240 - 40 - 7 = 193, just past the
        // input, which ends at 192.
        trailing->setGeometry(
            boxAt(width() - size.width() - kCompactInset, size, lineRect()).toRect());
    }
}

bool FieldFrame::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Resize:
        case QEvent::LayoutRequest: placeChildren(); break;
        case QEvent::EnabledChange: refresh(); break;
        case QEvent::MouseButtonPress:
            // A disabled field leaves the press to QWidget.
            if (!isEnabled()) break;
            pressed();
            return true;
        default: break;
    }
    return QWidget::event(event);
}

bool FieldFrame::eventFilter(QObject*, QEvent* event) {
    const QEvent::Type kind = event->type();
    // A widget that is being deleted still reports the loss of its focus: by then the subclass
    // is gone, so the refresh is left to the event loop, which drops it.
    if (kind == QEvent::FocusIn || kind == QEvent::FocusOut) {
        QMetaObject::invokeMethod(
            this, [this] { refresh(); }, Qt::QueuedConnection);
    }
    // inputMargins() skips a hidden trailing widget, so showing or hiding it changes the input's
    // width.
    if (kind == QEvent::ShowToParent || kind == QEvent::HideToParent) {
        QMetaObject::invokeMethod(
            this, [this] { placeChildren(); }, Qt::QueuedConnection);
    }
    return false;
}

QColor FieldFrame::accentColor(const QColor& atRest) const {
    // An error outranks focus, but a disabled field does not show it in its border or label.
    if (!decoration_.error.empty() && isEnabled()) return colors().error;
    return isFocused() ? colors().secondary : atRest;
}

QRectF FieldFrame::paintLabel(QPainter& painter) const {
    if (decoration_.label.empty()) return {};
    // Size, position and room all blend by the same fraction. With a text size of 16, halfway up
    // gives (16 + 12) / 2 = 14.
    const double rise = labelRise_.value();
    const QString& words = decoration_.label.str();
    const TextStyle style =
        type::kBodyLarge.sized(std::lerp(decoration_.style.size, kRisenLabelSize, rise));
    const QRectF resting = lineRect();
    const double left = std::lerp(resting.left(), kInset + 2.0 * kCornerRoom, rise);
    const double middle =
        std::lerp(resting.center().y(), static_cast<double>(labelOverhang()), rise);
    const double room = std::lerp(resting.width(), width() - 2 * left, rise);
    const QRectF box(left, middle - labelOverhang(),
                     std::min<double>(room, textWidth(words, style)), 2 * labelOverhang());
    paintText(painter, box, words, style,
              contentColor(this, accentColor(colors().onSurfaceVariant)));
    // The gap to leave in the border, 4 pixels wider than the label on each side. Until the label
    // is past halfway the result is empty and the border stays whole.
    return rise > 0.5 ? box.adjusted(-kCornerRoom, -kCornerRoom, kCornerRoom, 0) : QRectF();
}

void FieldFrame::paintAffixes(QPainter& painter) const {
    const Decoration& parts = decoration_;
    const QRectF line = lineRect();
    const QColor muted = contentColor(this, colors().onSurfaceVariant);
    const QSize leading = parts.leading.size(kIconSize);
    // Undoes the step made in inputMargins(): with the line at 46, the icon starts at 46 - 10 - 20
    // = 16.
    parts.leading.paint(painter, boxAt(line.left() - kIconGap - leading.width(), leading, line),
                        muted);
    paintText(painter,
              {line.right() + kCornerRoom, line.top(), width() - line.right(), line.height()},
              parts.suffix.str(), parts.style, muted);

    // QRect::bottom() is the last row inside the frame, hence the + 1.
    const QRect below = rect().adjusted(
        kInset + kCornerRoom, frameRect().bottom() + 1 + kFootnoteGap, -kInset - kCornerRoom, 0);
    Paragraph(footnote().str(), type::kBodySmall, below.width())
        .paint(painter, below, parts.error.empty() ? muted : colors().error);
}

void FieldFrame::paintEvent(QPaintEvent*) {
    const ColorScheme& scheme = colors();
    const QRect frame = frameRect();
    const QColor usualFill = fieldStyle().fill.value();
    QPainter painter(this);
    fillRounded(painter, frame, decoration_.radius, decoration_.fill.valueOr(usualFill));
    if (isEnabled() && underMouse()) {
        fillRounded(painter, frame, decoration_.radius, theme::withAlpha(scheme.onSurface, 0.04));
    }
    paintAffixes(painter);

    const QRectF notch = paintLabel(painter);
    // Set after the label is painted, because this clip excludes the very area that the label
    // occupies.
    painter.setClipRegion(QRegion(rect()).subtracted(notch.toAlignedRect()));
    strokeRounded(painter, frame, decoration_.radius, accentColor(scheme.outlineVariant),
                  isFocused() ? 2 : 1);
}

}  // namespace talvine::desk::kit
