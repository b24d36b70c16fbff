#pragma once

#include <QLineEdit>
#include <QTextEdit>

#include "desk/kit/field.hpp"

namespace talvine::desk::kit {

/// A field of one line.
class TextField : public Field<TextField> {
public:
    /// Yields the complaint about a text, or an empty text when it is fine.
    using Validator = std::function<Text(const QString&)>;

    TextField();

    QString text() const { return editor_->text(); }
    /// Leaves the caret and the undo history alone when the text is the same.
    TextField* setText(const QString& text);
    TextField* onChange(std::function<void(const QString&)> changed);
    /// Enter was pressed.
    TextField* onSubmit(Action submitted);
    TextField* onFocusLost(Action left);
    TextField* maxLength(int length);
    TextField* alignEnd();
    TextField* keyboard(Qt::InputMethodHints hints);

    /// Checked by `validate`, and again at each edit while its complaint is shown.
    TextField* validator(Validator validator);
    /// Checks the text at every edit.
    TextField* validateOnEdit() { return assign(validatesOnEdit_, true); }
    /// Shows or clears the validator's complaint; true when there is none.
    bool validate();

    QLineEdit* editor() const { return editor_; }

protected:
    bool isEmpty() const override { return editor_->text().isEmpty(); }
    void styleInput() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* editor_;
    Validator validator_;
    bool validatesOnEdit_ = false;
    std::function<void(const QString&)> changed_;
    Action left_;
};

/// A field of several lines. It grows with its text between two numbers of lines, and fills
/// whatever more a layout gives it.
class TextArea : public Field<TextArea> {
public:
    TextArea();

    QString text() const;
    TextArea* setText(const QString& text);
    TextArea* onChange(std::function<void(const QString&)> changed);
    TextArea* lines(int fewest, int most);

    QTextEdit* editor() const { return editor_; }

protected:
    bool isEmpty() const override;
    int inputHeight(int width) const override;
    void styleInput() override;

private:
    void reportEdit();

    QTextEdit* editor_;
    /// The text last set or reported, which tells an edit from input-method pre-edit.
    QString known_;
    int fewestLines_ = 3;
    int mostLines_ = 6;
    std::function<void(const QString&)> changed_;
};

TextField* textField(const Text& label = {});
TextArea* textArea(const Text& label = {});

/// Validates every text field below `form`, so that each shows its complaint; true when none has
/// one.
bool validateFields(QWidget* form);

}  // namespace talvine::desk::kit
