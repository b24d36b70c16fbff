#include "desk/models/settings.hpp"

#include <QColor>
#include <QRegularExpression>

#include <algorithm>

#include "base/number_text.hpp"
#include "base/numeric.hpp"
#include "core/export/camera.hpp"
#include "desk/models/number_text.hpp"

namespace talvine::desk {
namespace {

const QString kProbabilityKey = "strikethrough_probability";

double numberOf(const Fields& values, const QString& key) {
    return readNumber(values.value(key)).value_or(0);
}

QRgb colorOf(QString fill) {
    static const QRegularExpression decoration(R"([()\[\]\s])",
                                               QRegularExpression::UseUnicodePropertiesOption);
    const QStringList pieces = fill.remove(decoration).split(',');
    const auto channel = [&](qsizetype index, std::int64_t missing) {
        const auto value = parse_integer<std::int64_t>(pieces.value(index).toStdString());
        return saturate_cast<std::uint8_t>(value.value_or(missing));
    };
    return qRgba(channel(0, 0), channel(1, 0), channel(2, 0), channel(3, 255));
}

}  // namespace

Fields Settings::defaultValues() {
    Fields values;
    for (const Parameter& parameter : storedParameters) {
        values.set(parameter.key, parameter.defaultText());
    }
    return values;
}

bool Settings::validCameraValue(const QString& key, const QString& text) {
    if (text.isEmpty()) return true;
    if (key != "camera_iso") return exporting::is_camera_text(text.toStdString());
    return !text.startsWith('+') && parse_integer<std::uint16_t>(text.toStdString()) > 0;
}

void Settings::setStrikethroughEnabled(bool enabled) {
    strikethroughEnabled = enabled;
    if (enabled && numberOf(values, kProbabilityKey) <= 0) {
        values.set(kProbabilityKey, findParameter(kProbabilityKey)->defaultText());
    }
}

PaperStyle Settings::paperStyle() const {
    if (paperPattern) return *paperPattern == "grid" ? PaperStyle::grid : PaperStyle::dots;
    return isUnderlined ? PaperStyle::ruled : PaperStyle::blank;
}

void Settings::setPaperStyle(PaperStyle style) {
    isUnderlined = style == PaperStyle::ruled;
    paperPattern.reset();
    if (style == PaperStyle::grid) paperPattern = "grid";
    if (style == PaperStyle::dots) paperPattern = "dots";
}

InkLook Settings::inkLook() const {
    return {.color = colorOf(fill),
            .opacity = saturate_cast<int>(numberOf(values, "ink_opacity")),
            .softness = numberOf(values, "ink_softness"),
            .thickness = numberOf(values, "ink_thickness")};
}

void Settings::setInkLook(const InkLook& look) {
    values.set("ink_opacity", QString::number(look.opacity));
    values.set("ink_thickness", realText(look.thickness));
    values.set("ink_softness", realText(look.softness));
    fill = QString::asprintf("(%d, %d, %d, %d)", qRed(look.color), qGreen(look.color),
                             qBlue(look.color), qAlpha(look.color));
}

void Settings::smallPreset() {
    strikethroughEnabled = false;
    enableEnglishSpacing = false;
    for (const Parameter& parameter : renderParameters) {
        values.set(parameter.key, parameter.defaultText());
    }
    values.merge({{"font_size", "70"},
                  {"line_spacing", "100"},
                  {"word_spacing", "2"},
                  {"top_margin", "150"},
                  {"bottom_margin", "150"},
                  {"left_margin", "150"},
                  {"right_margin", "150"},
                  {"line_spacing_sigma", "1"},
                  // A pixel at 70 px: the setting is read at the default size, 124.
                  {"font_size_sigma", "1.77"},
                  {"perturb_x_sigma", "1"},
                  {"perturb_y_sigma", "1"},
                  {kProbabilityKey, "0"}});
    setPaperStyle(PaperStyle::ruled);
}

bool Settings::valid() const {
    const auto cameraAccepts = [](const Fields::Entry& entry) {
        return validCameraValue(entry.first, entry.second);
    };
    const auto accepts = [&](const Parameter& row) { return row.accepts(values.value(row.key)); };
    const auto leavesRoom = [&](const char* before, const char* after, const char* extent) {
        return numberOf(values, before) + numberOf(values, after) < numberOf(values, extent);
    };
    return std::ranges::all_of(camera, cameraAccepts) &&
           std::ranges::all_of(renderParameters, accepts) &&
           leavesRoom("left_margin", "right_margin", "width") &&
           leavesRoom("top_margin", "bottom_margin", "height");
}

Fields Settings::form(const QString& text, FormOptions options) const {
    Fields fields;
    const auto setFlag = [&](const char* key, bool on) { fields.set(key, on ? "true" : "false"); };
    if (!options.pdf && options.exportBlur) {
        fields.set("seed", "0");
        fields.merge(pngBlur.fields());
    }
    for (const Parameter& parameter : storedParameters) {
        // " 12 ", "0x10" and "1e2" may be typed, but the engine reads only plain decimals.
        const QString typed = values.value(parameter.key);
        const auto number = readNumber(typed);
        fields.set(parameter.key, number ? decimalText(*number) : typed);
    }
    fields.merge(camera);
    if (!strikethroughEnabled) fields.set(kProbabilityKey, "0");
    fields.set("text", text);
    fields.set("fill", fill);
    if (fontOption) fields.set("font_option", *fontOption);
    if (latinFontOption) fields.set("latin_font_option", *latinFontOption);
    fields.set("latin_font_scale", QString::number(latinFontScale));
    fields.set("digit_font", latinDigits ? "latin" : "primary");
    setFlag("first_line_indent", firstLineIndent);
    setFlag("monospaced", monospaced);
    if (paperPattern) fields.set("paper_pattern", *paperPattern);
    setFlag("preview", options.preview);
    setFlag("pdf_save", options.pdf);
    setFlag("transparent_background", transparentBackground && !options.pdf);
    setFlag("full_preview", fullPreview);
    setFlag("ink_layers", true);
    fields.set("layout_style", layoutStyle);
    fields.set("math_writing_style",
               mathWritingStyle == MathWritingStyle::loose ? "loose" : "neat");
    setFlag("isUnderlined", isUnderlined);
    setFlag("enableEnglishSpacing", enableEnglishSpacing);
    return fields;
}

}  // namespace talvine::desk
