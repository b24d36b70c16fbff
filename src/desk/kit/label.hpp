#pragma once

#include <QLabel>
#include <QTextEdit>

#include "desk/kit/control.hpp"

namespace talvine::desk::kit {

/// Plain text that wraps to its width. It is never read as markup.
class Label : public QLabel, public Control<Label> {
public:
    Label(const Text& text, const TextStyle& style);

    Label* setLabel(const Text& text);
    Label* textStyle(const TextStyle& style) { return assign(style_, style); }
    Label* color(ThemedColor color) { return assign(color_, std::move(color)); }
    /// Cuts the text with an ellipsis after so many lines.
    Label* maxLines(int lines) { return assign(maxLines_, lines); }
    Label* align(Qt::Alignment horizontal) { return assign(alignment_, horizontal); }
    /// Puts the text on a pill of this colour.
    Label* pill(ThemedColor fill) { return assign(pill_, std::move(fill)); }
    /// Never narrower than its widest Latin word, so that a wrap breaks no such word.
    Label* keepWords() { return assign(keepsWords_, true); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QMargins inset() const;

    Text text_;
    TextStyle style_;
    ThemedColor color_;
    ThemedColor pill_;
    int maxLines_ = 0;
    bool keepsWords_ = false;
    Qt::Alignment alignment_ = Qt::AlignLeft;
};

/// Plain text that wraps and that the user can select and copy.
class SelectableText : public QTextEdit, public Control<SelectableText> {
public:
    SelectableText(const Text& text, const TextStyle& style);

    SelectableText* setLabel(const Text& text);
    SelectableText* color(ThemedColor color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    void refresh();
    QSizeF measure(int width) const;

    Text text_;
    TextStyle style_;
    ThemedColor color_ = &ColorScheme::onSurface;
};

Label* label(const Text& text = {}, const TextStyle& style = type::kBodyMedium);
/// Small, muted help text.
Label* note(const Text& text = {});
/// A word or a count on a small pill.
Label* badge(const Text& text = {});
SelectableText* selectableText(const Text& text = {}, const TextStyle& style = type::kBodyMedium);

}  // namespace talvine::desk::kit
