#pragma once

#include <QColor>

#include "desk/kit/overlay.hpp"

namespace talvine::desk::kit {

class Slider;
class TextField;

struct ColorPreset {
    Text name;
    QColor color;
};

/// The colours offered for ink.
std::vector<ColorPreset> inkColorPresets();

/// The application's one colour chooser. Every colour it gives keeps the alpha of the first.
class ColorPickerDialog : public Dialog<QColor> {
public:
    /// Its controls are named `keyPrefix` followed by -area, -hue, -hex and -apply.
    ColorPickerDialog(const QString& keyPrefix, const Text& title, const QColor& initial,
                      const std::vector<ColorPreset>& presets);

    /// Told of every colour that the user tries while the dialog is open.
    void onChange(std::function<void(const QColor&)> changed) { changed_ = std::move(changed); }
    /// A sample at the top of the dialog, which the caller keeps current through `onChange`.
    void setPreview(QWidget* preview);

private:
    class Area;

    /// Unlike a QColor, this keeps its hue and saturation through grey and black.
    struct Hsv {
        double hue;
        double saturation;
        double value;
    };

    static Hsv hsvOf(const QColor& color);
    QColor selectedColor() const;
    QColor pureHue() const;
    QWidget* hueStrip(const QString& id);
    void select(const Hsv& color, bool updateHex = true);
    void showSelection();
    void hexEdited(const QString& text);
    void confirm();

    Hsv selection_;
    int alpha_;
    std::function<void(const QColor&)> changed_;
    Layout preview_;
    QWidget* marker_ = nullptr;
    Slider* hue_ = nullptr;
    GraphicView* swatch_;
    TextField* hex_;
};

}  // namespace talvine::desk::kit
