#pragma once

#include <QTextEdit>

#include "desk/kit/control.hpp"

namespace talvine::desk {

/// The rounded sheet on which the user writes. While empty it shows waving rules and a prompt.
class ManuscriptTextField : public QTextEdit {
    Q_OBJECT

public:
    explicit ManuscriptTextField(const QString& initialText);

    /// Without the input method's unfinished text.
    const QString& text() const { return text_; }
    bool composing() const { return composing_; }

    /// These change the text as one step of the undo history, and report no edit.
    void replaceRange(int start, int end, const QString& replacement);
    void replaceAll(const QString& text);
    /// Takes one step through the undo history without reporting an edit.
    void stepHistoryQuietly(bool redo);

    void moveCaretTo(int offset);
    /// A locked field keeps its focus and selection, but takes no input.
    void setLocked(bool locked);

signals:
    /// The user has changed the text.
    void edited();
    void composingChanged();
    void focusChanged();
    /// The undo or redo shortcut was pressed; the field itself leaves them alone.
    void historyRequested(bool redo);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void restyle();
    void applyLineHeight();
    void noteTextChange();
    void startUndoStep();
    void setComposing(bool composing);
    void typeText(const QString& text);
    void keepCaretClear();
    void paintSheet();

    QString text_;
    bool composing_ = false;
    bool quiet_ = false;
};

}  // namespace talvine::desk
