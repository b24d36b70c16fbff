/*
 * Fits Qt's line and text editors into the kit's fields by stripping their frames, clearing their
 * backgrounds and replacing their context menu. adoptTextInput makes the lasting changes and
 * connects the menu, so a second call would open two menus for one click; styleTextInput may be
 * repeated freely. A menu request records the editor's state and starts showEditMenu, which waits
 * for a choice and then calls the editor's slot of that name.
 */
#include "desk/kit/text_input.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTextEdit>

#include "desk/kit/menu.hpp"
#include "desk/kit/scroll.hpp"

namespace talvine::desk::kit {
namespace {

// Recorded when the menu is requested, and not updated while it is open.
struct EditState {
    bool writable;
    bool hasSelection;
};

// The arguments are held by value because the coroutine outlives the call that starts it. The
// QPointer turns null if the editor is deleted while the menu is open.
Task<> showEditMenu(QPointer<QWidget> editor, QPoint point, EditState state) {
    const bool canPaste = !QGuiApplication::clipboard()->text().isEmpty();
    std::vector<Choice> choices;
    std::vector<const char*> methods;
    // Both lists grow together, so the chosen index finds its method. A read-only editor offers
    // only Copy and Select all, and index 1 then means "selectAll".
    const auto offer = [&](const Text& label, const char* method, bool enabled) {
        choices.push_back({.label = label, .enabled = enabled});
        methods.push_back(method);
    };
    if (state.writable) offer({"Cut", "剪切"}, "cut", state.hasSelection);
    offer({"Copy", "复制"}, "copy", state.hasSelection);
    if (state.writable) offer({"Paste", "粘贴"}, "paste", canPaste);
    offer({"Select all", "全选"}, "selectAll", true);

    const std::optional<int> chosen = co_await showMenuAt(editor, point, choices);
    // Qt's editors have these slots under the same names, but no base class that declares them.
    if (editor && chosen)
        QMetaObject::invokeMethod(editor, methods[static_cast<std::size_t>(*chosen)]);
}

/// Qt reports the place of the click in the coordinates of `surface`.
template <class Editor, class HasSelection>
void replaceContextMenu(Editor* editor, const QWidget* surface, HasSelection hasSelection) {
    // With this policy Qt emits the signal instead of opening its own menu.
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(editor, &QWidget::customContextMenuRequested, editor, [=](QPoint point) {
        // A QTextEdit reports the point relative to its viewport. For a QLineEdit, surface is the
        // editor itself and the mapping changes nothing.
        showEditMenu(editor, surface->mapTo(editor, point),
                     {!editor->isReadOnly(), hasSelection()});
    });
}

}  // namespace

void adoptTextInput(QLineEdit* editor) {
    // Takes back the margins that QLineEdit adds of its own accord.
    editor->setTextMargins(-2, -2, 0, 0);
    editor->setFrame(false);
    replaceContextMenu(editor, editor, [editor] { return editor->hasSelectedText(); });
}

void adoptTextInput(QTextEdit* editor) {
    // Pasted text loses its formatting, so the whole field keeps one font and colour.
    editor->setAcceptRichText(false);
    editor->setFrameShape(QFrame::NoFrame);
    editor->viewport()->setAutoFillBackground(false);
    // TextArea derives its height from the document's, so a margin would count as text.
    editor->document()->setDocumentMargin(0);
    useThinScrollBars(editor);
    replaceContextMenu(editor, editor->viewport(),
                       [editor] { return editor->textCursor().hasSelection(); });
}

// setColor without a group sets the active, inactive and disabled colours alike, so a disabled
// look has to come in through textColor. Selected text keeps that colour, as the highlight is only
// a light tint behind it.
void styleTextInput(QWidget* editor, const TextStyle& style, const QColor& textColor) {
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, textColor);
    palette.setColor(QPalette::PlaceholderText, theme::withAlpha(colors().onSurfaceVariant, 0.8));
    palette.setColor(QPalette::Highlight, theme::withAlpha(colors().primary, 0.32));
    palette.setColor(QPalette::HighlightedText, textColor);
    editor->setPalette(palette);
    editor->setFont(style.font());
}

// Raw text separates paragraphs with U+2029 and marks a line break within a paragraph with U+2028;
// both become "\n".
QString exactText(const QTextDocument& document) {
    return document.toRawText()
        .replace(QChar::ParagraphSeparator, '\n')
        .replace(QChar::LineSeparator, '\n');
}

}  // namespace talvine::desk::kit
