#pragma once

#include "desk/kit/control.hpp"
#include "desk/kit/icon.hpp"
#include "desk/kit/motion.hpp"

namespace talvine::desk::kit {

/// The rounded, filled frame around an input, with its floating label and the line below it.
class FieldFrame : public QWidget {
public:
    const Text& errorText() const { return decoration_.error; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    struct Decoration {
        Text label;
        Text hint;
        Text helper;
        Text error;
        Text suffix;
        Graphic leading;
        QWidget* trailing = nullptr;
        TextStyle style = type::kBodyLarge.leading(1.4);
        ThemedColor textColor;
        ThemedColor fill;
        int radius = 28;
        bool compact = false;
        /// The frame fills the height it is given, and its decorations stay at the first line.
        bool multiline = false;
    };

    FieldFrame();

    /// Adopts the widget that takes the input.
    void setInput(QWidget* input);
    void adopt(QWidget* child);
    /// Shows a changed decoration or content.
    void refresh();

    virtual bool isEmpty() const = 0;
    virtual int inputHeight(int width) const;
    virtual void styleInput() = 0;
    virtual void pressed();

    QColor textColor() const;
    /// Whether the label has left the place of the input's own hint.
    bool showsHint() const;
    QRect frameRect() const;

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

    Decoration decoration_;

private:
    bool isFocused() const;
    /// The first line of the input.
    QRect lineRect() const;
    QMargins inputMargins() const;
    const Text& footnote() const;
    int footnoteHeight(int width) const;
    int labelOverhang() const;
    QColor accentColor(const QColor& atRest) const;
    void placeChildren();
    QRectF paintLabel(QPainter& painter) const;
    void paintAffixes(QPainter& painter) const;

    QWidget* input_ = nullptr;
    AnimatedValue labelRise_{this, motion::kSelection};
};

/// The chainable setters of a field's decoration.
template <class Self, class Frame = FieldFrame>
class Field : public Frame, public Control<Self> {
    using Decoration = typename Frame::Decoration;

public:
    Self* setLabel(const Text& text) { return decorate(&Decoration::label, text); }
    Self* hint(const Text& text) { return decorate(&Decoration::hint, text); }
    Self* helper(const Text& text) { return decorate(&Decoration::helper, text); }
    /// Shown in place of the helper; an empty text clears it.
    Self* setError(const Text& text) { return decorate(&Decoration::error, text); }
    Self* suffix(const Text& text) { return decorate(&Decoration::suffix, text); }
    Self* setGraphic(const Graphic& graphic) { return decorate(&Decoration::leading, graphic); }
    Self* textStyle(const TextStyle& style) { return decorate(&Decoration::style, style); }
    Self* color(const ThemedColor& color) { return decorate(&Decoration::textColor, color); }
    Self* fill(const ThemedColor& color) { return decorate(&Decoration::fill, color); }
    Self* radius(int radius) { return decorate(&Decoration::radius, radius); }
    Self* compact() { return decorate(&Decoration::compact, true); }
    /// A control at the end of the field, such as a compact icon button that clears it.
    Self* trailing(QWidget* widget) {
        this->adopt(widget);
        return decorate(&Decoration::trailing, widget);
    }

private:
    template <class Value>
    Self* decorate(Value Decoration::*part, const Value& value) {
        if constexpr (std::equality_comparable<Value>) {
            if (this->decoration_.*part == value) return this->self();
        }
        this->decoration_.*part = value;
        this->refresh();
        return this->self();
    }
};

}  // namespace talvine::desk::kit
