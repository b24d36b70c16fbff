/*
 * Builds the small dialogs of the PDF workbench: a text question, two confirmations and a failure
 * notice. The questions hand back a task with the answer, while the failure notice returns nothing
 * to wait for. Dialogs are filled with content and buttons before they are opened.
 */
#include "desk/pdf_workbench/pdf_dialogs.hpp"

#include <QTextBoundaryFinder>

#include "desk/kit/confirm.hpp"
#include "desk/kit/kit.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr int kAnswerWidth = 380;
// Counted in graphemes, so a letter with combining marks counts as one.
constexpr int kMaxAnswerCharacters = 2000;

/// Takes back the end of what was just typed or pasted, as far as the text is too long.
void limitLength(QTextEdit* editor) {
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, editor->toPlainText());
    // Counting up from the negative limit leaves the surplus: 2003 characters end at 3, 1990 at
    // -10. toNextBoundary returns -1 at the end of the text, which stops the loop.
    int excess = -kMaxAnswerCharacters;
    while (characters.toNextBoundary() > 0) {
        ++excess;
    }
    if (excess <= 0) return;
    QTextCursor cursor = editor->textCursor();
    // Selects backwards from the cursor, which stands behind the text just inserted. Cutting at
    // the end of the document instead would lose older text after an insertion in the middle.
    cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, excess);
    cursor.removeSelectedText();
}

}  // namespace

// There are three outcomes: the applied text, an empty text for "Remove", and no value when the
// dialog is cancelled. Callers must keep the last two apart.
Task<std::optional<QString>> askPdfAnswer(const QWidget* from,
                                          const std::optional<QString>& existing) {
    const Text title{"Text in this area", "区域文字"};
    auto* dialog = new Dialog<QString>(title);
    TextArea* field = textArea()->lines(1, 5)->id("pdf-answer")->spokenName(title);
    field->setText(existing.value_or(QString()));
    // The button and change handlers copy the pointers, because this function has returned by the
    // time they run.
    field->onChange([field](const QString&) { limitLength(field->editor()); });
    // Lets the user go on typing after the existing text.
    field->editor()->moveCursor(QTextCursor::End);

    // Null for a new box, which has nothing to remove; setActions is given the pointer either way.
    Button* remove =
        existing ? textButton({"Remove", "移除"})->onClick([dialog] { dialog->accept(QString()); })
                 : nullptr;
    Button* apply =
        filledButton({"Apply", "应用"})->onClick([=] { dialog->accept(field->text()); });
    dialog->setContent(field, kAnswerWidth);
    dialog->setActions({remove, dialog->cancelButton(), apply});
    dialog->setInitialFocus(field->editor());
    return dialog->ask(from);
}

Task<bool> confirmPdfReview(const QWidget* from, int reviewCount) {
    // Both languages carry the %1 that is filled with the page count below.
    const Text message{
        "%1 page(s) contain scans, text that could not be replaced or elements that might not "
        "render fully. Check those pages before saving.",
        "有 %1 页含无法替换的文字、扫描内容或可能无法完整绘制的元素。请确认已查看这些页面。"};
    return confirm(from, {.title = {"Review before exporting", "检查导出页面"},
                          .message = message.arg(reviewCount),
                          .action = {"Export PDF", "导出 PDF"}});
}

Task<bool> confirmPdfClose(const QWidget* from) {
    const Text message{
        "Closing clears this editing session. Export the PDF first to keep the result.",
        "关闭后会清除本次编辑。如需保留成品，请先导出 PDF。"};
    return confirm(from, {.title = {"Close this PDF?", "关闭这份 PDF？"},
                          .message = message,
                          .action = {"Close", "关闭"}});
}

// Uses open() instead of ask(), since there is no answer to pass on.
void showPdfFailure(const QWidget* from, const Text& message) {
    auto* dialog = new Dialog<>({"Could not complete the action", "操作未完成"});
    dialog->setContent(label(message));
    dialog->setActions({dialog->cancelButton({"Close", "关闭"})});
    dialog->open(from);
}

}  // namespace talvine::desk
