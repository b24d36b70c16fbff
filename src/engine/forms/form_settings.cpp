/*
 * Builds render parameters from the text fields of a form, starting from the defaults and
 * overwriting only what was sent. Tables pair field names with members, a reader looks up, parses
 * and stores each value, and group functions add the checks that involve ranges or several fields.
 * The groups run in a fixed order and the first failure ends the parse. That order matters beyond
 * error reporting, because later groups test settings that earlier ones have stored.
 */
#include "engine/forms/form_settings.hpp"

#include <array>
#include <cmath>

#include "base/decimal.hpp"
#include "base/json/record.hpp"
#include "base/number_text.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"

namespace talvine::engine {
namespace {

using Colour = decltype(Parameters::fill);

constexpr std::uint8_t kMinLatinScale = 50;
constexpr std::uint8_t kMaxLatinScale = 150;
constexpr std::uint8_t kMaxInkOpacity = 100;
constexpr double kMaxInkEffect = 2;
// Compared with the raw length of the JSON text, before it is parsed.
constexpr std::size_t kMaxFineEditsBytes = 4'000'000;

// The pointer to member lets one loop fill every setting of the same type from a table.
template <typename T>
struct Key {
    std::string_view name;
    T Parameters::*setting;
};

// Within each table, the order decides which of several bad values is reported.

constexpr auto kMeasures = std::to_array<Key<float>>({
    {"font_size", &Parameters::font_size},
    {"line_spacing", &Parameters::line_spacing},
    {"word_spacing", &Parameters::word_spacing},
    {"left_margin", &Parameters::left_margin},
    {"right_margin", &Parameters::right_margin},
    {"top_margin", &Parameters::top_margin},
    {"bottom_margin", &Parameters::bottom_margin},
    {"line_spacing_sigma", &Parameters::line_spacing_sigma},
    {"font_size_sigma", &Parameters::font_size_sigma},
    {"word_spacing_sigma", &Parameters::word_spacing_sigma},
    {"perturb_x_sigma", &Parameters::perturb_x_sigma},
    {"perturb_y_sigma", &Parameters::perturb_y_sigma},
    {"perturb_theta_sigma", &Parameters::perturb_theta_sigma},
    {"strikethrough_probability", &Parameters::strikethrough_probability},
    {"strikethrough_length_sigma", &Parameters::strikethrough_length_sigma},
    {"strikethrough_width_sigma", &Parameters::strikethrough_width_sigma},
    {"strikethrough_angle_sigma", &Parameters::strikethrough_angle_sigma},
    {"strikethrough_width", &Parameters::strikethrough_width},
    {"ink_depth_sigma", &Parameters::ink_depth_sigma},
});

// `read_preview_page` depends on three of these, so this table must be read before it. The names
// are the form's and may differ from the member's, as `enableEnglishSpacing` does.
constexpr auto kPageSwitches = std::to_array<Key<bool>>({
    {"first_line_indent", &Parameters::first_line_indent},
    {"monospaced", &Parameters::monospaced},
    {"background_ruled", &Parameters::background_ruled},
    {"enableEnglishSpacing", &Parameters::english_spacing},
    {"grid_layout", &Parameters::grid_layout},
    {"preview", &Parameters::preview},
    {"full_preview", &Parameters::full_preview},
    {"pdf_save", &Parameters::pdf_save},
});

// Read as a whole before `read_layers` looks at `fine_edit`, which may then override `ink_layers`.
constexpr auto kLayerSwitches = std::to_array<Key<bool>>({
    {"ink_layers", &Parameters::ink_layers},
    {"illustration_uses_pen", &Parameters::illustration_uses_pen},
    {"transparent_background", &Parameters::transparent_background},
    {"fine_edit", &Parameters::fine_edit},
});

auto invalid(std::string_view key) {
    return fail("invalid_parameter", std::string(key));
}

/// The default way to read a value of each type.
template <typename T>
std::optional<T> parse_value(std::string_view text) {
    // Only the two words count, in any ASCII case: `TRUE` is accepted, while `1` and `yes` are
    // refused.
    if constexpr (std::same_as<T, bool>) {
        if (equals_ignoring_ascii_case(text, "true")) return true;
        if (equals_ignoring_ascii_case(text, "false")) return false;
        return std::nullopt;
    } else if constexpr (std::same_as<T, float>) {
        return parse_float(text);
    } else if constexpr (std::same_as<T, double>) {
        return parse_double(text);
    } else if constexpr (std::integral<T>) {
        return parse_integer<T>(text);
    } else if constexpr (std::is_enum_v<T>) {
        return json::enum_from<T>(text);
    } else {
        // Plain text has no wrong form, so this branch cannot refuse a value.
        return std::string(text);
    }
}

/// Whether digits are written in the Latin font.
std::optional<bool> parse_digit_font(std::string_view text) {
    if (text != "latin" && text != "primary") return std::nullopt;
    return text == "latin";
}

/// A grey level, or three or four channels; bare or in brackets.
std::optional<Colour> parse_colour(std::string_view text) {
    constexpr std::string_view kBrackets = "()[]";
    // With nothing but brackets the search finds no position and returns the largest `size_t`;
    // `min` turns that into the length, since removing more than the view holds is undefined.
    text.remove_prefix(std::min(text.find_first_not_of(kBrackets), text.size()));
    // If nothing is left, `npos + 1` wraps to 0 and the view stays empty.
    text = text.substr(0, text.find_last_not_of(kBrackets) + 1);

    // Starting from the default fill gives a fourth channel its value when the text names only one
    // or three.
    Colour colour = Parameters{}.fill;
    const auto commas = std::ranges::count(text, ',');
    // Counted before anything is written, so that the loop cannot run past the end of the array.
    // One comma would mean two channels, which is neither a grey level nor a colour.
    if (commas == 1 || commas >= std::ssize(colour)) return std::nullopt;
    auto channel = colour.begin();
    for (const std::string_view piece : split(text, ",")) {
        // Blanks around a channel are allowed, so `(12, 34, 56)` gives 12, 34 and 56.
        const auto level = parse_integer<std::uint8_t>(trim(piece));
        if (!level) return std::nullopt;
        *channel++ = *level;
    }
    // A grey level fills the first three channels: `128` becomes 128, 128, 128 and the default
    // fourth.
    if (commas == 0) colour[1] = colour[2] = colour[0];
    return colour;
}

// The length is checked first, so that oversized text is never parsed. Too long, malformed and
// invalid edits look the same to the caller, which reports the key `fine_edits`.
std::optional<Adjustments> parse_fine_edits(std::string_view text) {
    if (text.size() > kMaxFineEditsBytes) return std::nullopt;
    auto edits = fine_edit::parse_adjustments_json(text);
    if (edits && !edits->is_valid()) return std::nullopt;
    return edits;
}

/// Reads fields into settings. An absent field leaves its setting as it is.
class FieldReader {
public:
    // Keeps a reference, so the fields must outlive the reader.
    explicit FieldReader(const FormFields& fields) : fields_(fields) {}

    // `parse` returns an optional, and an empty one refuses the field. The setting is assigned
    // only after a successful parse, so a bad value never reaches it.
    template <typename Setting, typename Parser>
    Result<> read(std::string_view key, Setting& setting, Parser parse) const {
        const auto field = fields_.find(std::string(key));
        if (field == fields_.end()) return {};
        auto value = parse(field->second);
        if (!value) return invalid(key);
        setting = std::move(*value);
        return {};
    }

    template <typename T>
    Result<> read(std::string_view key, T& setting) const {
        return read(key, setting, parse_value<T>);
    }

    // Chosen over the overload above for optional settings, so that `parse_value` is asked for the
    // inner type. An absent field leaves the optional empty, which keeps it distinct from a zero
    // that was sent.
    template <typename T>
    Result<> read(std::string_view key, std::optional<T>& setting) const {
        return read(key, setting, parse_value<T>);
    }

    Result<> read_all(const auto& keys, Parameters& params) const {
        for (const auto& key : keys) {
            TRY(read(key.name, params.*key.setting));
        }
        return {};
    }

private:
    const FormFields& fields_;
};

// Only the syntax is settled here. The range of `latin_font_scale` is checked in `read_style` and
// that of the ink values in `check_ink_effects`.
Result<> read_numbers(const FieldReader& form, Parameters& params) {
    TRY(form.read_all(kMeasures, params));
    TRY(form.read("ink_opacity", params.ink_opacity));
    TRY(form.read("ink_thickness", params.ink_thickness));
    TRY(form.read("ink_softness", params.ink_softness));
    TRY(form.read("latin_font_scale", params.latin_font_scale));
    return form.read("seed", params.seed);
}

Result<> read_camera(const FieldReader& form, CameraInput& camera) {
    TRY(form.read("camera_make", camera.camera_make));
    TRY(form.read("camera_model", camera.camera_model));
    TRY(form.read("camera_lens", camera.camera_lens));
    TRY(form.read("camera_iso", camera.camera_iso));
    // Runs after all four fields are stored, so it sees the camera as a whole, and its error is
    // passed on unchanged.
    return exporting::validate_camera(camera);
}

Result<> read_style(const FieldReader& form, Parameters& params) {
    TRY(form.read("layout_style", params.layout_style));
    TRY(form.read("math_writing_style", params.math_writing_style));
    TRY(form.read("isUnderlined", params.underlined));
    TRY(form.read("paper_pattern", params.paper_pattern));
    TRY(form.read("latin_font_option", params.latin_font));
    TRY(form.read("digit_font", params.latin_digits, parse_digit_font));
    // Needs `read_numbers` to have run. Both ends are allowed: 50 and 150 pass, 49 and 151 do not.
    if (params.latin_font_scale < kMinLatinScale || params.latin_font_scale > kMaxLatinScale) {
        return invalid("latin_font_scale");
    }
    return {};
}

Result<> read_preview_page(const FieldReader& form, Parameters& params) {
    TRY(form.read("preview_page", params.preview_page));
    // A single page can be asked for only in a full preview that is not saved as PDF. Page 2
    // passes with `preview` and `full_preview` on and `pdf_save` off; turning `pdf_save` on
    // refuses it.
    const bool previews_all_pages = params.preview && params.full_preview && !params.pdf_save;
    if (params.preview_page && (*params.preview_page == 0 || !previews_all_pages)) {
        return invalid("preview_page");
    }
    return {};
}

// Both fields go into locals first because the blur is worked out from the two together, even when
// neither was sent.
Result<> read_export_blur(const FieldReader& form, Parameters& params) {
    std::optional<double> sigma_px;
    std::optional<Gradient> gradient;
    TRY(form.read("export_blur_px", sigma_px));
    TRY(form.read("export_blur_gradient", gradient, exporting::parse_gradient_json));
    params.export_blur = TRY(exporting::export_blur_from_form(sigma_px, gradient));
    return {};
}

Result<> read_layers(const FieldReader& form, Parameters& params) {
    TRY(form.read_all(kLayerSwitches, params));
    // With fine editing off, `fine_edits` is not even looked at, so bad content there does no
    // harm.
    if (!params.fine_edit) return {};
    // Fine editing implies layers, even if the form said `ink_layers=false`.
    params.ink_layers = true;
    return form.read("fine_edits", params.fine_edits, parse_fine_edits);
}

// NaN fails both comparisons and is refused with them.
bool is_ink_effect(double value, double least) {
    return value >= least && value <= kMaxInkEffect && is_in_tenths(value);
}

// Thickness may run from -2 to 2, softness from 0 to 2.
Result<> check_ink_effects(const Parameters& params) {
    const bool valid = params.ink_opacity <= kMaxInkOpacity &&
                       is_ink_effect(params.ink_thickness, -kMaxInkEffect) &&
                       is_ink_effect(params.ink_softness, 0);
    // One message covers all three values, and it is not the name of a field.
    if (!valid) return invalid("ink_effects");
    return {};
}

}  // namespace

Result<Parameters> parse_form_settings(const FormFields& fields) {
    const FieldReader form(fields);
    Parameters params;
    TRY(read_numbers(form, params));
    TRY(read_camera(form, params.camera));
    TRY(read_style(form, params));
    // Has to come before `read_preview_page`, which would otherwise judge the page by the default
    // switches.
    TRY(form.read_all(kPageSwitches, params));
    TRY(read_preview_page(form, params));
    TRY(read_export_blur(form, params));
    TRY(read_layers(form, params));
    TRY(check_ink_effects(params));
    // Read last, so a bad size or fill is reported only when everything before it was accepted.
    TRY(form.read("width", params.width));
    TRY(form.read("height", params.height));
    TRY(form.read("fill", params.fill, parse_colour));
    return params;
}

}  // namespace talvine::engine
