/*
 * Turns a QTextEdit into a plain-text field with a fixed line height that draws its own rounded
 * sheet. A copy of the document's text is compared at each change signal, and a real difference is
 * reported as an edit unless a change made by the program has asked for quiet. The undo shortcuts
 * are passed on as a signal, and the history is stepped through a separate quiet method. Painting
 * has two layers: the sheet and its rules on the widget itself, the prompt and the text on the
 * viewport inside the margins.
 */
#include "desk/workbench/editor/manuscript_text_field.hpp"

#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>

#include "desk/kit/paint.hpp"
#include "desk/kit/surface.hpp"
#include "desk/kit/text_input.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr TextStyle kStyle = type::kBodyLarge.leading(1.75);
constexpr QMargins kInset(22, 17, 22, 17);
constexpr double kRadius = 28;
constexpr int kRoomAroundCaret = 20;

constexpr int kNarrowestRuled = 72;
constexpr int kFirstRule = 78;
constexpr int kRuleStep = 32;
constexpr int kRuleInset = 23;
constexpr double kRuleWave = 1.6;

Text prompt() {
    return {"Type or paste your words to create a handwritten page…",
            "在这里输入或粘贴文字，让它成为一份手写稿……"};
}

BoxStyle sheetStyle(bool focused) {
    BoxStyle style{.fill = theme::byBrightness(&ColorScheme::surface, theme::argb(0x35000000)),
                   .border = theme::byBrightness(theme::faded(&ColorScheme::tertiary, 0.5),
                                                 &ColorScheme::outlineVariant),
                   .radius = kRadius};
    if (focused) {
        style.border = &ColorScheme::primary;
        style.borderWidth = 1.5;
    }
    return style;
}

void paintRuling(QPainter& painter, const QSize& size) {
    const double width = size.width();
    if (width < kNarrowestRuled) return;
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen pen(theme::withAlpha(colors().tertiary, 0.18), 0.8);
    // At a height of 200 the rules fall at 78, 110, 142 and 174; the next, at 206, would pass the
    // limit of 177.
    for (int y = kFirstRule; y < size.height() - kRuleInset; y += kRuleStep) {
        QPainterPath rule(QPointF(kRuleInset, y));
        rule.cubicTo(0.34 * width, y - kRuleWave, 0.67 * width, y + kRuleWave, width - kRuleInset,
                     y);
        painter.strokePath(rule, pen);
    }
}

}  // namespace

ManuscriptTextField::ManuscriptTextField(const QString& initialText) {
    setObjectName("text-editor");
    setProperty(kAccessibleIdProperty, "text-input");
    kit::setAccessibleName(this, {"Your writing", "书写内容"});
    setAccessibleHint(this, prompt());
    adoptTextInput(this);
    setViewportMargins(kInset);
    setCursorWidth(2);
    setTabChangesFocus(true);
    setInputMethodHints(Qt::ImhMultiLine | Qt::ImhNoAutoUppercase);

    setPlainText(initialText);
    restyle();
    // Loading and styling the first text must not be undoable. The copy is also filled before the
    // signal is connected, so neither counts as an edit.
    document()->clearUndoRedoStacks();
    text_ = exactText(*document());
    moveCursor(QTextCursor::End);

    connect(this, &QTextEdit::textChanged, this, &ManuscriptTextField::noteTextChange);
    onLookChange(this, [this] { restyle(); });
}

void ManuscriptTextField::restyle() {
    styleTextInput(this, kStyle, isReadOnly() ? disabledContent() : colors().onSurface);
    applyLineHeight();
    update();
}

// A fixed height, since Latin and Chinese fonts differ in their own. New lines inherit it.
void ManuscriptTextField::applyLineHeight() {
    if (qRound(document()->firstBlock().blockFormat().lineHeight()) == kStyle.linePixels()) return;
    QTextBlockFormat format;
    format.setLineHeight(kStyle.linePixels(), QTextBlockFormat::FixedHeight);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    // Joined to the previous edit, so that the change of format does not become an undo step of
    // its own.
    all.joinPreviousEditBlock();
    all.mergeBlockFormat(format);
    all.endEditBlock();
}

void ManuscriptTextField::setLocked(bool locked) {
    if (locked == isReadOnly()) return;
    setReadOnly(locked);
    restyle();
}

// ---- Changing the text

// Qt also reports pre-edit and changes of format as changes of the text.
void ManuscriptTextField::noteTextChange() {
    QString current = exactText(*document());
    if (current == text_) return;
    if (current.isEmpty() || text_.isEmpty()) update();
    // Stored even in quiet mode, since later comparisons and selection offsets rely on it.
    text_ = std::move(current);
    if (!quiet_) emit edited();
}

// Qt merges neighbouring insertions into one undo step, except across an unmodified state.
void ManuscriptTextField::startUndoStep() {
    document()->setModified(false);
}

void ManuscriptTextField::replaceRange(int start, int end, const QString& replacement) {
    const QScopedValueRollback quiet(quiet_, true);
    QTextCursor range(document());
    range.setPosition(start);
    range.setPosition(end, QTextCursor::KeepAnchor);
    // Boundaries on both sides keep the replacement from merging with typing before or after it.
    // Inserting over the selection removes the old text within the same step, and the caret ends
    // up after the new text.
    startUndoStep();
    range.beginEditBlock();
    range.insertText(replacement);
    range.endEditBlock();
    startUndoStep();
    setTextCursor(range);
}

void ManuscriptTextField::replaceAll(const QString& text) {
    // Equal text is skipped to spare the history a needless step, but the caret still goes to the
    // end.
    if (text != text_) replaceRange(0, static_cast<int>(text_.size()), text);
    moveCursor(QTextCursor::End);
}

void ManuscriptTextField::stepHistoryQuietly(bool redo) {
    const QScopedValueRollback quiet(quiet_, true);
    redo ? QTextEdit::redo() : undo();
}

void ManuscriptTextField::moveCaretTo(int offset) {
    QTextCursor caret = textCursor();
    caret.setPosition(offset);
    setTextCursor(caret);
}

// ---- Input

void ManuscriptTextField::typeText(const QString& text) {
    // Inserting through a cursor bypasses the read-only flag, so the lock must be tested here.
    if (isReadOnly()) return;
    textCursor().insertText(text);
    ensureCursorVisible();
}

void ManuscriptTextField::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        emit historyRequested(event->matches(QKeySequence::Redo));
    } else if (event->matches(QKeySequence::InsertParagraphSeparator) ||
               event->matches(QKeySequence::InsertLineSeparator)) {
        // On an empty line Qt's own handling would drop the line height instead.
        typeText("\n");
    } else {
        QTextEdit::keyPressEvent(event);
    }
    if (event->isAccepted()) keepCaretClear();
}

// Scrolls just far enough to leave 20 pixels above and below the caret. In a view 400 high, a
// caret from 375 to 402 reaches 422 with its margin, 23 past the last row at 399, so the view
// scrolls down by 23. A caret that is out of view even with its margins, or too tall to fit with
// them, is left alone.
void ManuscriptTextField::keepCaretClear() {
    const QRect caret = cursorRect().adjusted(0, -kRoomAroundCaret, 0, kRoomAroundCaret);
    const QRect view = viewport()->rect();
    if (!view.intersects(caret) || caret.height() > view.height()) return;
    const int below = std::max(0, caret.bottom() - view.bottom());
    verticalScrollBar()->setValue(verticalScrollBar()->value() + below + std::min(0, caret.top()));
}

// The status of a live preview takes room from the field while the user types on its last line.
void ManuscriptTextField::resizeEvent(QResizeEvent* event) {
    // Measured before the base class lays the text out anew. A caret that the user had scrolled
    // out of view is not pulled back.
    const bool followsCaret = hasFocus() && QRect({}, event->oldSize()).intersects(cursorRect());
    QTextEdit::resizeEvent(event);
    if (followsCaret) ensureCursorVisible();
}

void ManuscriptTextField::inputMethodEvent(QInputMethodEvent* event) {
    // Composing starts before, and ends after, any text that the same event commits.
    const bool unfinished = !event->preeditString().isEmpty() && !isReadOnly();
    if (unfinished) setComposing(true);
    // A commit that ends composing has an empty pre-edit: the base class inserts its text while
    // composing() is still true, so edited comes before composingChanged.
    QTextEdit::inputMethodEvent(event);
    setComposing(unfinished);
}

void ManuscriptTextField::setComposing(bool composing) {
    if (std::exchange(composing_, composing) == composing) return;
    update();
    emit composingChanged();
}

void ManuscriptTextField::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) return;
    startUndoStep();
    typeText(source->text());
}

QMimeData* ManuscriptTextField::createMimeDataFromSelection() const {
    const QTextCursor selection = textCursor();
    auto* data = new QMimeData;
    // Offsets in the document index text_ directly, so a copy carries the stored plain text
    // without any formatting.
    data->setText(text_.mid(selection.selectionStart(),
                            selection.selectionEnd() - selection.selectionStart()));
    return data;
}

// ---- Painting

bool ManuscriptTextField::event(QEvent* event) {
    if (event->type() == QEvent::Paint) {
        // Handled here so that the frame's own painting does not run; the viewport gets its paint
        // events separately.
        paintSheet();
        return true;
    }
    const bool handled = QTextEdit::event(event);
    if (event->type() == QEvent::MouseButtonPress) {
        // A press on the margin, around the viewport.
        setFocus(Qt::MouseFocusReason);
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        update();
        emit focusChanged();
    }
    return handled;
}

void ManuscriptTextField::paintSheet() {
    QPainter painter(this);
    paintBox(painter, rect(), sheetStyle(hasFocus() && !isReadOnly()));
    if (text_.isEmpty() && !composing_) paintRuling(painter, size());
}

void ManuscriptTextField::paintEvent(QPaintEvent* event) {
    if (text_.isEmpty() && !composing_) {
        // This painter must be gone before the base class opens its own on the same viewport,
        // hence the inner block.
        QPainter painter(viewport());
        Paragraph(prompt().str(), kStyle, viewport()->width())
            .paint(painter, viewport()->rect(), palette().color(QPalette::PlaceholderText));
    }
    QTextEdit::paintEvent(event);
}

}  // namespace talvine::desk
