/*
 * Two widgets for plain text that share the factories at the end. Label derives from QLabel but
 * does its own work: size hints, height for width and painting each build a Paragraph from the
 * same text, style and line limit, so what is measured matches what is drawn. SelectableText
 * instead loads its text into the QTextEdit document in refresh() and measures a copy of that
 * document. Both keep the Text itself and call str() again when the look changes.
 */
#include "desk/kit/label.hpp"

#include <QTextBlockFormat>
#include <algorithm>
#include <memory>

#include "base/numeric.hpp"
#include "desk/kit/paint.hpp"
#include "desk/kit/text_input.hpp"

namespace talvine::desk::kit {
namespace {

// Wide enough that sizeHint() measures the text before any wrapping to the widget's width.
constexpr int kUnlimitedWidth = 100'000;
constexpr QMargins kPillInset(8, 2, 8, 2);

}  // namespace

Label::Label(const Text& text, const TextStyle& style) : text_(text), style_(style) {
    // QLabel holds the text for assistive technology; measuring and painting are done here.
    setTextFormat(Qt::PlainText);
    setText(text_.str());
    onLookChange(this, [this] {
        setText(text_.str());
        // QLabel::setText returns early when the string is the same, but the style's metrics may
        // have changed with the look, so the size hints are dropped here.
        updateGeometry();
    });
}

Label* Label::setLabel(const Text& text) {
    text_ = text;
    setText(text_.str());
    return this;
}

QMargins Label::inset() const {
    return pill_ ? kPillInset : QMargins();
}

QSize Label::sizeHint() const {
    return Paragraph(text_.str(), style_, kUnlimitedWidth, maxLines_).size().grownBy(inset());
}

// With 20 pixel lines the least width is 40. If words are kept and the widest Latin word takes 90,
// a pill raises it to 8 + 90 + 8 = 106. A short label never asks for more than its natural width.
// The height is 0 because heightForWidth() decides it.
QSize Label::minimumSizeHint() const {
    int least = 2 * style_.linePixels();
    if (keepsWords_) {
        // Chinese may break between any two characters, so only words of Latin letters count.
        for (const QString& word : text_.str().split(' ', Qt::SkipEmptyParts)) {
            // One character from 0x2e80 up rules out the whole word.
            const bool latin =
                std::ranges::all_of(word, [](QChar c) { return c.unicode() < 0x2e80; });
            if (latin)
                least = std::max(least, textWidth(word, style_) + inset().left() + inset().right());
        }
    }
    return {std::min(sizeHint().width(), least), 0};
}

// The pill's inset comes off before wrapping and goes back on after: at width 100 the text wraps
// to 84, and 4 is added to its height.
int Label::heightForWidth(int width) const {
    const int inner = QSize(width, 0).shrunkBy(inset()).width();
    return Paragraph(text_.str(), style_, inner, maxLines_).size().grownBy(inset()).height();
}

void Label::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRectF box = rect().marginsRemoved(inset());
    const Paragraph paragraph(text_.str(), style_, qRound(box.width()), maxLines_);
    // Centres the text vertically. When the box is too short the offset stays 0, so the first line
    // remains visible and the overflow is at the bottom.
    box.setTop(box.top() + std::max(0.0, box.height() - paragraph.size().height()) / 2);
    fillRounded(painter, rect(), kStadium, pill_.value());
    paragraph.paint(painter, box, contentColor(this, color_.valueOr(colors().onSurface)),
                    alignment_);
}

SelectableText::SelectableText(const Text& text, const TextStyle& style)
    : text_(text), style_(style) {
    adoptTextInput(this);
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setFocusPolicy(Qt::ClickFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    onLookChange(this, [this] { refresh(); });
    refresh();
}

SelectableText* SelectableText::setLabel(const Text& text) {
    // An equal text must not reach refresh(), since setPlainText would drop the user's selection.
    if (std::exchange(text_, text) != text) refresh();
    return this;
}

SelectableText* SelectableText::color(ThemedColor color) {
    color_ = std::move(color);
    styleTextInput(this, style_, color_.value());
    return this;
}

void SelectableText::refresh() {
    styleTextInput(this, style_, color_.value());
    document()->setDefaultFont(style_.font());
    setPlainText(text_.str());
    QTextBlockFormat lines;
    // The line height belongs to the text blocks, so it is merged after setPlainText has created
    // them.
    lines.setLineHeight(style_.linePixels(), QTextBlockFormat::FixedHeight);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(lines);
    updateGeometry();
}

QSizeF SelectableText::measure(int width) const {
    // Measuring sets a text width, which would wrap the visible document again, so it is done on a
    // copy. The caller owns a clone that has no parent.
    const std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setDocumentMargin(0);
    copy->setTextWidth(width);
    return {copy->idealWidth(), copy->size().height()};
}

QSize SelectableText::sizeHint() const {
    // A width of -1 turns wrapping off. Sizes are rounded up, as losing a fraction of a pixel
    // could wrap the last word: 80.3 becomes 81 + 2 = 83.
    const QSizeF size = measure(-1);
    return {ceil_to<int>(size.width()) + 2, ceil_to<int>(size.height())};
}

int SelectableText::heightForWidth(int width) const {
    return ceil_to<int>(measure(width).height());
}

Label* label(const Text& text, const TextStyle& style) {
    return new Label(text, style);
}

Label* note(const Text& text) {
    return label(text, type::kBodySmall)->color(&ColorScheme::onSurfaceVariant);
}

Label* badge(const Text& text) {
    Label* pill =
        label(text, type::kLabelSmall)->maxLines(1)->pill(&ColorScheme::secondaryContainer);
    // Maximum makes the size hint the upper limit, so the pill hugs its text and can still shrink.
    pill->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return pill->color(&ColorScheme::onSecondaryContainer);
}

SelectableText* selectableText(const Text& text, const TextStyle& style) {
    return new SelectableText(text, style);
}

}  // namespace talvine::desk::kit
