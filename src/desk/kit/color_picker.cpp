/*
 * Keeps one chosen colour as hue, saturation and brightness, and mirrors it in an area, a hue
 * slider, a hex field and a swatch. User edits, whether a drag, an arrow key, a slider move, a
 * preset chip or typed digits, run through select(), which stores the colour, refreshes the
 * widgets through showSelection() and then calls the callback set with onChange. Alpha stays
 * outside that state: it is taken from the initial colour and put back by selectedColor(). The
 * constructor builds the widgets before its first showSelection(), because that call dereferences
 * the slider, the swatch and the marker.
 */
#include "desk/kit/color_picker.hpp"

#include <QMouseEvent>
#include <QRegularExpression>

#include "desk/kit/kit.hpp"
#include "desk/kit/paint.hpp"

namespace talvine::desk::kit {
namespace {

constexpr int kContentWidth = 310;
constexpr int kAreaHeight = 150;
constexpr double kMarkerRadius = 8;
// Room for "#" and six digits.
constexpr int kHexLength = 7;

const Text kHueLabel{"Hue", "色相"};

// Takes exactly six digits without "#"; anything shorter, longer or blank yields nullopt. fromRgb
// ignores the top byte, so the result is opaque.
std::optional<QColor> parseHexDigits(const QString& digits) {
    static const QRegularExpression sixDigits(
        QRegularExpression::anchoredPattern("[0-9a-fA-F]{6}"));
    if (!sixDigits.match(digits).hasMatch()) return std::nullopt;
    return QColor::fromRgb(digits.toUInt(nullptr, 16));
}

void paintHueBar(QPainter& painter, const QRectF& box) {
    // Inset like the slider's track, so that the colours line up with the thumb positions of the
    // slider stacked on top.
    const QRectF bar = boxAt(Slider::kTrackInset, {box.width() - 2 * Slider::kTrackInset, 10}, box);
    QLinearGradient hues(bar.topLeft(), bar.topRight());
    for (int sixth = 0; sixth <= 6; ++sixth) {
        // Seven stops, 60 degrees apart, close the circle: the last is 360 % 360 = 0, red again,
        // since fromHsv accepts hues only up to 359.
        hues.setColorAt(sixth / 6.0, QColor::fromHsv(sixth * 60 % 360, 255, 255));
    }
    painter.fillPath(roundedPath(bar, kStadium), hues);
}

Layout presetChips(const std::vector<ColorPreset>& presets,
                   const std::function<void(const QColor&)>& pick) {
    Layout chips = wrap(spacing(8, 4));
    for (const ColorPreset& preset : presets) {
        // bind_front copies both the callback and the colour, so the chip depends on neither
        // argument after this function returns.
        chips.add(chip(preset.name, colorSwatch(preset.color))
                      ->onClick(std::bind_front(pick, preset.color)));
    }
    return chips;
}

}  // namespace

/// Saturation from left to right, brightness from bottom to top.
class ColorPickerDialog::Area : public QWidget {
public:
    explicit Area(ColorPickerDialog& dialog) : dialog_(dialog) {
        setFixedHeight(kAreaHeight);
        setCursor(Qt::CrossCursor);
        setFocusPolicy(Qt::TabFocus);
    }

    void paintMarker(QPainter& painter, const QPointF& origin) const {
        // Saturation grows to the right and brightness upwards, while y grows downwards, hence 1 -
        // value. In an area of 310 by 150, saturation 0.5 and value 0.25 put the centre at (155,
        // 112.5).
        const Hsv& color = dialog_.selection_;
        const QPointF centre =
            origin + QPointF(color.saturation * width(), (1 - color.value) * height());
        // Both circles have radius 7. The white pen covers radii 6 to 8, and the wider dark pen
        // beneath leaves a rim on both sides: from 5 to 9 at rest, from 4 to 10 with keyboard
        // focus.
        painter.setPen(QPen(theme::argb(0x66000000), showsFocus(this) ? 6 : 4));
        painter.drawEllipse(centre, kMarkerRadius - 1, kMarkerRadius - 1);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawEllipse(centre, kMarkerRadius - 1, kMarkerRadius - 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QLinearGradient across(0, 0, width(), 0);
        across.setStops({{0, Qt::white}, {1, dialog_.pureHue()}});
        QLinearGradient down(0, 0, 0, height());
        down.setStops({{0, Qt::transparent}, {1, Qt::black}});
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The order matters: white to pure hue sets the saturation, then transparent to black is
        // laid over it to darken towards the bottom.
        for (const QLinearGradient& gradient : {across, down}) {
            painter.fillPath(roundedPath(rect(), 20), gradient);
        }
    }

    // A press already lists its own button in buttons(), so a click picks a colour at once without
    // waiting for a move.
    void mousePressEvent(QMouseEvent* event) override { mouseMoveEvent(event); }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!event->buttons().testFlag(Qt::LeftButton)) return;
        // During a drag the pointer can leave the area, giving values below 0 or above 1; choose()
        // clamps them to the nearest edge.
        choose(event->position().x() / width(), 1 - event->position().y() / height());
    }

    void keyPressEvent(QKeyEvent* event) override {
        const auto along = [key = event->key()](Qt::Key less, Qt::Key more) {
            return key == more ? 0.02 : key == less ? -0.02 : 0;
        };
        const QPointF step(along(Qt::Key_Left, Qt::Key_Right), along(Qt::Key_Down, Qt::Key_Up));
        // A key that gives no step is left unaccepted, so it passes on to the parent widget. So
        // does an arrow that counts as a back key.
        event->setAccepted(!step.isNull() && !isBackKey(*event));
        if (event->isAccepted()) {
            choose(dialog_.selection_.saturation + step.x(), dialog_.selection_.value + step.y());
        }
    }

private:
    void choose(double saturation, double value) {
        dialog_.select({dialog_.selection_.hue, std::clamp(saturation, 0.0, 1.0),
                        std::clamp(value, 0.0, 1.0)});
    }

    ColorPickerDialog& dialog_;
};

std::vector<ColorPreset> inkColorPresets() {
    return {{{"Black", "黑色"}, theme::argb(0xFF000000)},
            {{"Blue", "蓝色"}, theme::argb(0xFF003399)},
            {{"Red", "红色"}, theme::argb(0xFFB40000)}};
}

ColorPickerDialog::ColorPickerDialog(const QString& keyPrefix, const Text& title,
                                     const QColor& initial, const std::vector<ColorPreset>& presets)
    : Answering(title),
      selection_(hsvOf(initial)),
      alpha_(initial.alpha()),
      preview_(column(padding(0, 0, 0, 12))),
      swatch_(iconView({})),
      hex_(textField({"HEX color", "十六进制颜色（HEX）"})) {
    hex_->id(keyPrefix + "-hex")
        ->maxLength(kHexLength)
        ->keyboard(Qt::ImhNoPredictiveText)
        ->setText(theme::hexOf(initial))
        ->onChange([this](const QString& text) { hexEdited(text); })
        ->onSubmit([this] { confirm(); });

    const Layout chips =
        presetChips(presets, [this](const QColor& color) { select(hsvOf(color)); });

    const Text areaLabel{"Saturation and brightness", "色彩与明暗"};
    auto* area = named(keyPrefix + "-area", new Area(*this));
    kit::setAccessibleName(area, areaLabel);
    // hueStrip() assigns hue_ while this expression is evaluated.
    QWidget* controls =
        column(preview_, label(areaLabel), gap(6), area, gap(12), label(kHueLabel),
               hueStrip(keyPrefix + "-hue"), chips, gap(12),
               row(spacing(12), align(Qt::AlignTop), column(gap(22), swatch_), expanded(hex_)));
    setContent(controls, kContentWidth);
    setActions(
        {cancelButton(), filledButton({"Apply", "应用"})->id(keyPrefix + "-apply")->onClick([this] {
             confirm();
         })});

    // The marker may reach past the area's edges, so it is drawn on a layer over the whole content.
    QWidget* padded = controls->parentWidget();
    // Maps the area's corner anew at each paint, so the marker follows when the layout moves the
    // area. mapTo needs `padded` to be an ancestor of the area, which holds only after
    // setContent().
    marker_ = canvas({}, [area, padded](QPainter& painter, const QRectF&) {
        area->paintMarker(painter, area->mapTo(padded, QPointF()));
    });
    // Added after the content, the layer stacks above it; the resize watch keeps it covering the
    // whole parent.
    marker_->setParent(padded);
    onResize(padded, [this](QSize size) { marker_->resize(size); });
    // Not select(), which would also rewrite the hex field and notify the callback.
    showSelection();
}

void ColorPickerDialog::setPreview(QWidget* preview) {
    preview_.add(preview);
}

QWidget* ColorPickerDialog::hueStrip(const QString& id) {
    hue_ = slider(0, 360)->id(id)->spokenName(kHueLabel)->onChange([this](double hue) {
        select({hue, selection_.saturation, selection_.value});
    });
    return stack(canvas({}, paintHueBar), hue_);
}

ColorPickerDialog::Hsv ColorPickerDialog::hsvOf(const QColor& color) {
    // Qt reports hue -1 for black, white and greys; the maximum turns that into 0. A grey that is
    // typed or picked from a preset therefore resets the hue to 0, while dragging into grey keeps
    // it.
    return {std::max(0.0F, color.hsvHueF()) * 360, color.hsvSaturationF(), color.valueF()};
}

QColor ColorPickerDialog::selectedColor() const {
    // The slider can reach 360, which is the same hue as 0, so fmod wraps it before scaling to
    // 0..1. selection_ itself keeps 360, and the thumb stays at the right end.
    const QColor exact = QColor::fromHsvF(static_cast<float>(std::fmod(selection_.hue, 360) / 360),
                                          static_cast<float>(selection_.saturation),
                                          static_cast<float>(selection_.value));
    return {exact.red(), exact.green(), exact.blue(), alpha_};
}

QColor ColorPickerDialog::pureHue() const {
    // Rounding can reach 360, for instance from 359.7, and the remainder brings that back to 0.
    return QColor::fromHsv(qRound(selection_.hue) % 360, 255, 255);
}

// `updateHex` is false when the change comes from the hex field itself, so that the text is not
// rewritten while the user types. Any earlier error is cleared either way.
void ColorPickerDialog::select(const Hsv& color, bool updateHex) {
    selection_ = color;
    hex_->setError({});
    if (updateHex) hex_->setText(theme::hexOf(selectedColor()));
    showSelection();
    if (changed_) changed_(selectedColor());
}

void ColorPickerDialog::showSelection() {
    hue_->bareThumb(pureHue())->setNumber(selection_.hue);
    swatch_->setGraphic(colorSwatch(selectedColor()));
    marker_->update();
}

void ColorPickerDialog::hexEdited(const QString& text) {
    QString digits = text.trimmed();
    if (const qsizetype mark = digits.indexOf('#'); mark >= 0) digits.remove(mark, 1);
    // Incomplete text changes nothing: after "#3C9" the previous colour stays selected until six
    // digits are present.
    if (const auto color = parseHexDigits(digits)) select(hsvOf(*color), false);
}

void ColorPickerDialog::confirm() {
    const QString text = hex_->text().trimmed();
    if (parseHexDigits(text.startsWith('#') ? text.mid(1) : text)) {
        // Returns the selection rather than the parsed text, because a parsed colour is opaque and
        // selectedColor() carries the kept alpha.
        accept(selectedColor());
    } else {
        hex_->setError(
            {"Enter six hexadecimal digits, e.g. #3C96CA", "请输入六位十六进制颜色，例如 #3C96CA"});
    }
}

}  // namespace talvine::desk::kit
