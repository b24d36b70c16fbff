/*
 * Wraps QLineEdit and QTextEdit as the kit's fields of one and of several lines. An edit by the
 * user refreshes the frame and then reaches the onChange callback, whereas setText refreshes
 * without calling it, so an owner can write its own value back without a loop. Complaints come
 * from a validator on the single-line field, and validateFields runs those of a whole form.
 */
#include "desk/kit/text_field.hpp"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>

#include "base/numeric.hpp"
#include "desk/kit/text_input.hpp"

namespace talvine::desk::kit {

TextField::TextField() : editor_(new QLineEdit) {
    adoptTextInput(editor_);
    setCursor(Qt::IBeamCursor);
    setInput(editor_);
    // QLineEdit emits textEdited for the user's edits but not for setText, which is why setText
    // below validates and refreshes by itself.
    connect(editor_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (validator_ && (validatesOnEdit_ || !errorText().empty())) validate();
        refresh();
        if (changed_) changed_(text);
    });
}

TextField* TextField::setText(const QString& text) {
    if (text == editor_->text()) return this;
    editor_->setText(text);
    // QLineEdit leaves the caret at the end after setText, which would show the tail of a long
    // text. With focus the caret is left alone.
    if (!editor_->hasFocus()) editor_->setCursorPosition(0);
    // Text set by code only updates a complaint that is already shown; it does not raise the first
    // one, even with validateOnEdit.
    if (validator_ && !errorText().empty()) validate();
    refresh();
    return this;
}

TextField* TextField::onChange(std::function<void(const QString&)> changed) {
    changed_ = std::move(changed);
    return this;
}

// Each call adds a connection, so earlier actions still run. onChange and onFocusLost replace
// theirs.
TextField* TextField::onSubmit(Action submitted) {
    connect(editor_, &QLineEdit::returnPressed, this, std::move(submitted));
    return this;
}

TextField* TextField::onFocusLost(Action left) {
    left_ = std::move(left);
    return this;
}

TextField* TextField::maxLength(int length) {
    editor_->setMaxLength(length);
    return this;
}

TextField* TextField::alignEnd() {
    editor_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return this;
}

TextField* TextField::keyboard(Qt::InputMethodHints hints) {
    editor_->setInputMethodHints(hints);
    return this;
}

TextField* TextField::validator(Validator validator) {
    validator_ = std::move(validator);
    return this;
}

// An empty result from the validator is passed on as well, which clears an earlier complaint.
bool TextField::validate() {
    if (!validator_) return true;
    setError(validator_(text()));
    return errorText().empty();
}

void TextField::styleInput() {
    styleTextInput(editor_, decoration_.style, textColor());
    editor_->setPlaceholderText(showsHint() ? decoration_.hint.str() : QString());
}

// Losing focus because another window became active does not count as leaving the field.
bool TextField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && event->type() == QEvent::FocusOut && left_ &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
        // Queued, because the focus is also lost while the field's owner is being deleted.
        QMetaObject::invokeMethod(this, left_, Qt::QueuedConnection);
    }
    return FieldFrame::eventFilter(watched, event);
}

TextArea::TextArea() : editor_(new QTextEdit) {
    decoration_.multiline = true;
    decoration_.radius = 22;
    adoptTextInput(editor_);
    editor_->setTabChangesFocus(true);
    setCursor(Qt::IBeamCursor);
    setInput(editor_);
    connect(editor_, &QTextEdit::textChanged, this, &TextArea::reportEdit);
    // Makes the layout ask for inputHeight again as the text grows or wraps. The connection
    // belongs to the present document, so the editor must keep it.
    connect(editor_->document()->documentLayout(),
            &QAbstractTextDocumentLayout::documentSizeChanged, this, &QWidget::updateGeometry);
}

QString TextArea::text() const {
    return exactText(*editor_->document());
}

TextArea* TextArea::setText(const QString& text) {
    if (text == known_) return this;
    // setPlainText emits textChanged, which would otherwise report this text to the callback as an
    // edit.
    const QSignalBlocker quiet(editor_);
    editor_->setPlainText(text);
    // Read back rather than copied, since the document may hold line ends differently: "a\r\nb"
    // comes back as "a\nb", and reportEdit compares with that form.
    known_ = this->text();
    refresh();
    return this;
}

TextArea* TextArea::onChange(std::function<void(const QString&)> changed) {
    changed_ = std::move(changed);
    return this;
}

TextArea* TextArea::lines(int fewest, int most) {
    fewestLines_ = fewest;
    mostLines_ = most;
    updateGeometry();
    return this;
}

// known_ is updated before the callback runs, so a callback that sets the same text again returns
// at once.
void TextArea::reportEdit() {
    const QString current = text();
    if (std::exchange(known_, current) == current) return;
    refresh();
    if (changed_) changed_(current);
}

bool TextArea::isEmpty() const {
    return editor_->document()->isEmpty();
}

// With lines of 24 pixels and the default 3 to 6 lines, the height stays within 72 and 144: five
// lines give 120, and eight give 144 and scroll. This counts on the zero document margin from
// adoptTextInput.
int TextArea::inputHeight(int) const {
    const int line = decoration_.style.linePixels();
    const int written = ceil_to<int>(editor_->document()->size().height());
    return clamp_to(written, fewestLines_ * line, mostLines_ * line);
}

void TextArea::styleInput() {
    styleTextInput(editor_, decoration_.style, textColor());
    editor_->setPlaceholderText(showsHint() ? decoration_.hint.str() : QString());
}

TextField* textField(const Text& label) {
    return (new TextField)->setLabel(label);
}

TextArea* textArea(const Text& label) {
    return (new TextArea)->setLabel(label);
}

bool validateFields(QWidget* form) {
    bool allFine = true;
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        // The operator &= does not stop at the first failure, so later fields are validated and
        // show their complaints too.
        if (auto* field = dynamic_cast<TextField*>(widget)) allFine &= field->validate();
    }
    return allFine;
}

}  // namespace talvine::desk::kit
