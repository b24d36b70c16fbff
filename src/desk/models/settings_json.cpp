// The saved form of `Settings`: in the workspace draft, the saved preset and preset files.

#include <algorithm>

#include "base/numeric.hpp"
#include "desk/models/json_reading.hpp"
#include "desk/models/number_text.hpp"
#include "desk/models/settings.hpp"

namespace talvine::desk {
namespace {

// Links one current parameter key to the older spelling it may have in a saved draft or preset.
// savedParameter searches by `current`, so a second entry for the same current key would never be
// reached.
struct Alias {
    const char* legacy;
    std::string_view current;
};

// A parameter whose key is not listed here is read under its current key alone.
constexpr Alias kAliases[] = {
    {"fontSize", "font_size"},
    {"lineSpacing", "line_spacing"},
    {"wordSpacing", "word_spacing"},
    {"marginTop", "top_margin"},
    {"marginBottom", "bottom_margin"},
    {"marginLeft", "left_margin"},
    {"marginRight", "right_margin"},
    {"lineSpacingSigma", "line_spacing_sigma"},
    {"fontSizeSigma", "font_size_sigma"},
    {"wordSpacingSigma", "word_spacing_sigma"},
    {"perturbXSigma", "perturb_x_sigma"},
    {"perturbYSigma", "perturb_y_sigma"},
    {"perturbThetaSigma", "perturb_theta_sigma"},
};

/// A legacy key wins over the current one, even when it holds null.
const json::Ordered& savedParameter(const json::Ordered& saved, std::string_view key) {
    // For "font_size" this finds the entry with "fontSize". If the saved object has "fontSize",
    // that member is read; otherwise "font_size" is.
    const auto alias = std::ranges::find(kAliases, key, &Alias::current);
    const bool legacy = alias != std::end(kAliases) && saved.contains(alias->legacy);
    return json::member(saved, legacy ? alias->legacy : key);
}

// Starts from an empty set, so a camera key that is null, empty or rejected by validCameraValue is
// simply left out of the result.
Fields savedCamera(const json::Ordered& saved) {
    Fields camera;
    for (const char* key : kCameraKeys) {
        const json::Ordered& value = json::member(saved, key);
        const QString text = value.is_null() ? QString() : textForm(value);
        if (!text.isEmpty() && Settings::validCameraValue(key, text)) camera.set(key, text);
    }
    return camera;
}

// Overwrites only what it can read: where valueFromDraft yields nothing, the value already in
// `settings` stays.
void restoreParameters(Settings& settings, const json::Ordered& saved) {
    for (const Parameter& parameter : storedParameters) {
        if (const auto text = parameter.valueFromDraft(savedParameter(saved, parameter.key))) {
            settings.values.set(parameter.key, *text);
        }
    }
    // Older versions had no switch: a probability above zero meant "on".
    if (const auto enabled = json::as_bool(json::member(saved, "strikethroughEnabled"))) {
        settings.strikethroughEnabled = *enabled;
    } else if (saved.contains("strikethrough_probability")) {
        // Reached when the switch itself gives no boolean. With neither key usable here, the
        // switch keeps its present state.
        const QString probability = textForm(json::member(saved, "strikethrough_probability"));
        // A text that is no number gives an empty optional, which never compares greater than 0,
        // so it counts as off. "0.2" turns the switch on, "0" turns it off.
        settings.strikethroughEnabled = readNumber(probability) > 0;
    }
}

// The main font survives a save that has no usable "font_option", but the Latin font, its scale
// and the digit choice are replaced on each call.
void restoreFonts(Settings& settings, const json::Ordered& saved) {
    if (auto font = asText(json::member(saved, "font_option"))) settings.fontOption = font;

    const auto latin = asText(json::member(saved, "latin_font_option"));
    // A name that latin_font_of does not know is dropped, so latinFontOption never takes an
    // unknown font from a saved file.
    const bool known = latin && latin_font_of(latin->toStdString());
    settings.latinFontOption = known ? latin : std::nullopt;

    const QString scale = textForm(json::member(saved, latinFontScaleParameter.key));
    // The dereference relies on accepts() letting through only text that readNumber can read.
    // Refused text gives the parameter's default instead.
    settings.latinFontScale = saturate_cast<int>(latinFontScaleParameter.accepts(scale)
                                                     ? *readNumber(scale)
                                                     : latinFontScaleParameter.defaultValue);
    // Only the exact word "latin", as toJson writes it, selects Latin digits; another value
    // selects the primary font.
    settings.latinDigits = json::as_string(json::member(saved, "digit_font")) == "latin";
}

// The first three switches are assigned on each restore. The last three are touched only when
// their key exists, so a save without them leaves the present value alone.
void restoreSwitches(Settings& settings, const json::Ordered& saved) {
    settings.firstLineIndent = isTrue(json::member(saved, "first_line_indent"));
    settings.monospaced = isTrue(json::member(saved, "monospaced"));
    settings.transparentBackground =
        isTrue(firstMember(saved, {"transparent_background", "transparentBackground"}));
    if (saved.contains("isUnderlined")) {
        settings.isUnderlined = isTrue(json::member(saved, "isUnderlined"));
    }
    if (saved.contains("enableEnglishSpacing")) {
        settings.enableEnglishSpacing = isTrue(json::member(saved, "enableEnglishSpacing"));
    }
    // Both spellings must be tested here as well as read below; a key named only in the inner call
    // would be ignored.
    if (saved.contains("full_preview") || saved.contains("enableFullPreview")) {
        settings.fullPreview = isTrue(firstMember(saved, {"full_preview", "enableFullPreview"}));
    }
}

}  // namespace

// Writes the parameters and the camera as keys of the top-level object, next to the named
// settings. The camera comes second, so it would win if both sets held the same key, and a later
// named setting would win over either.
json::Ordered Settings::toJson() const {
    json::Ordered object = json::Ordered::object();
    for (const Fields* fields : {&values, &camera}) {
        for (const auto& [key, text] : *fields) {
            // Numbers in these two sets stay text, which is why restoring goes through textForm
            // and the parameters' own readers.
            object[key.toStdString()] = text.toStdString();
        }
    }
    object["pngBlur"] = pngBlur.toJson();
    object["fill"] = fill.toStdString();
    object["layoutStyle"] = layoutStyle.toStdString();
    object["math_writing_style"] = mathWritingStyle == MathWritingStyle::loose ? "loose" : "neat";
    object["font_option"] = jsonText(fontOption);
    object["latin_font_option"] = jsonText(latinFontOption);
    object["latin_font_scale"] = latinFontScale;
    object["digit_font"] = latinDigits ? "latin" : "primary";
    object["first_line_indent"] = firstLineIndent;
    object["monospaced"] = monospaced;
    object["paper_pattern"] = jsonText(paperPattern);
    object["isUnderlined"] = isUnderlined;
    object["transparent_background"] = transparentBackground;
    object["enableEnglishSpacing"] = enableEnglishSpacing;
    object["full_preview"] = fullPreview;
    object["strikethroughEnabled"] = strikethroughEnabled;
    return object;
}

// Reads into an existing object and is no full reset. Camera, layout, math style and paper pattern
// are replaced whatever the save holds, while parameters and fill keep their present value when
// the save has no usable one.
void Settings::restore(const json::Ordered& saved) {
    pngBlur = PngBlur::restore(json::member(saved, "pngBlur"));
    camera = savedCamera(saved);
    restoreParameters(*this, saved);
    restoreFonts(*this, saved);
    restoreSwitches(*this, saved);

    const auto layout = json::as_string(firstMember(saved, {"layoutStyle", "layout_style"}));
    // A value other than "homework" becomes "standard", so an unknown layout name cannot get into
    // the settings.
    layoutStyle = layout == "homework" ? "homework" : "standard";
    const auto math = json::as_string(json::member(saved, "math_writing_style"));
    mathWritingStyle = math == "loose" ? MathWritingStyle::loose : MathWritingStyle::neat;
    fill = asText(json::member(saved, "fill")).value_or(fill);
    const QString pattern = textForm(json::member(saved, "paper_pattern"));
    // Only these two patterns are kept; an unknown name ends as no pattern at all.
    paperPattern = pattern == "grid" || pattern == "dots" ? std::optional(pattern) : std::nullopt;
}

}  // namespace talvine::desk
