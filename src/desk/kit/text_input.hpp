#pragma once

// Makes Qt's own text editors look and speak like the kit.

#include "desk/kit/control.hpp"

class QLineEdit;
class QTextDocument;
class QTextEdit;

namespace talvine::desk::kit {

/// Once: removes the frame and replaces the context menu and the scroll bars with the kit's.
void adoptTextInput(QLineEdit* editor);
void adoptTextInput(QTextEdit* editor);

/// At every change of look: the font, a clear background, and the text, hint and selection colours.
void styleTextInput(QWidget* editor, const TextStyle& style, const QColor& textColor);

/// The document's text with "\n" between lines. Unlike `toPlainText` it keeps no-break spaces.
QString exactText(const QTextDocument& document);

}  // namespace talvine::desk::kit
