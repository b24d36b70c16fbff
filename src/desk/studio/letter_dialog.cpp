/*
 * Asks for the three parts of a letter, filled in beforehand from `initial`, and hands back the
 * edited parts as the dialog's answer.
 */
#include "desk/kit/kit.hpp"
#include "desk/models/convert.hpp"
#include "desk/studio/studio_dialogs.hpp"

namespace talvine::desk {

Task<std::optional<prepare::LetterParts>> showLetterDialog(QWidget* from,
                                                           const prepare::LetterParts& initial) {
    using namespace kit;
    constexpr int kContentWidth = 500;
    TextArea* body = textArea({"Body", "正文"})->id("letter-body")->lines(4, 8);
    // A signature is found on up to two lines, which a one-line field would run together.
    TextArea* signature = textArea({"Signature", "署名"})->id("letter-signature")->lines(1, 3);
    TextField* date = textField({"Date", "日期"})->id("letter-date");
    body->setText(toQString(initial.body));
    signature->setText(toQString(initial.signature));
    date->setText(toQString(initial.date));

    auto* dialog = new Dialog<prepare::LetterParts>({"Letter formatting", "书信排版"});
    // Captures the field pointers by value, since it runs after this function has returned; the
    // texts are read at that moment, not when the dialog is built.
    const auto apply = [=] {
        // Designated initializers must follow the order in which the struct declares its members,
        // which is not the order on screen.
        dialog->accept({.body = body->text().toStdU16String(),
                        .date = date->text().toStdU16String(),
                        .signature = signature->text().toStdU16String()});
    };
    dialog->setContent(column(spacing(12), body, signature, date), kContentWidth);
    dialog->setActions({dialog->cancelButton(), filledButton({"Apply", "应用"})->onClick(apply)});
    return dialog->ask(from);
}

}  // namespace talvine::desk
