#pragma once

#include <optional>

#include "desk/kit/icon.hpp"
#include "desk/kit/motion.hpp"
#include "desk/kit/pressable.hpp"

namespace talvine::desk::kit {

/// A stadium-shaped button. A selected text or icon button is marked as the current tool; the icon
/// of a text button then slides a little towards its label, or upwards when `stacked`.
class Button : public Pressable<Button> {
public:
    enum class Kind { Filled, Tonal, Outlined, Text, Icon };

    Button(Kind kind, const Text& label, Graphic graphic);

    Button* setGraphic(Graphic graphic) { return assign(leading_, std::move(graphic)); }
    Button* setTrailing(Graphic graphic) { return assign(trailing_, std::move(graphic)); }
    Button* graphicSize(int size) { return assign(graphicSize_, size); }
    /// The colour of the label and the icon.
    Button* color(ThemedColor color) { return assign(color_, std::move(color)); }
    Button* textStyle(const TextStyle& style) { return assign(style_, style); }
    /// 32 high in place of 40.
    Button* compact() { return assign(compact_, true); }
    Button* inset(int horizontal) { return assign(inset_, horizontal); }
    /// Puts the icon above the label.
    Button* stacked() { return assign(stacked_, true); }
    /// Keeps the content at the left when the button is stretched.
    Button* alignStart() { return assign(alignStart_, true); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void checkStateSet() override;

private:
    struct Look {
        QColor fill = Qt::transparent;
        QColor content{};
        QColor overlay = Qt::transparent;
        QColor border = Qt::transparent;
        double borderWidth = 1;
    };

    Look look() const;
    Look filledLook() const;
    Look outlinedLook() const;
    Look plainLook() const;
    QString shownLabel() const;
    int sideInset() const;
    int graphicsWidth() const;
    void paintInRow(QPainter& painter, const QColor& content) const;
    void paintStacked(QPainter& painter, const QColor& content) const;

    Kind kind_;
    Graphic leading_;
    Graphic trailing_;
    int graphicSize_;
    ThemedColor color_;
    TextStyle style_ = type::kLabelLarge;
    std::optional<int> inset_;
    bool compact_ = false;
    bool stacked_ = false;
    bool alignStart_ = false;
    AnimatedValue selection_{this, motion::kSelection};
};

Button* filledButton(const Text& label, Graphic graphic = {});
Button* tonalButton(const Text& label, Graphic graphic = {});
Button* outlinedButton(const Text& label, Graphic graphic = {});
Button* textButton(const Text& label, Graphic graphic = {});
/// The label is the button's tooltip and its name for screen readers.
Button* iconButton(Graphic graphic, const Text& label);

}  // namespace talvine::desk::kit
