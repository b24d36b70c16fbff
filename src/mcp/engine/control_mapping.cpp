/*
 * Builds the parameters that the renderer gets for a section. The draft's style gives the base,
 * imported paper adjusts it, and the stored controls go on top, so a later layer wins over an
 * earlier one. Controls are applied to a JSON form of the parameters, which is then read back into
 * the typed form and checked against the limits. The same code serves to test settings before they
 * are saved, and the ink and stroke checks are shared with the creation of drafts.
 */
#include "mcp/engine/control_mapping.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/decimal.hpp"
#include "base/json/record.hpp"
#include "base/unicode.hpp"
#include "mcp/error.hpp"
#include "mcp/limits.hpp"
#include "mcp/paper/metrics.hpp"

namespace talvine::mcp::controls {
namespace {

using inputs::Paper;

/// A4 at 96 dots an inch.
constexpr std::uint32_t kPageWidth = 794;
constexpr std::uint32_t kPageHeight = 1123;
constexpr std::size_t kAlpha = 3;
constexpr double kMaxSpreadPixels = 2;

constexpr std::string_view kNeedsProjection =
    "Photo ink lighting and focus require an imported photo with a paper projection. "
    "paper_mode=photo alone does not create a projection for stored_canvas or unverified paper. If "
    "this effect is needed and rulings are visible, use paper_guides to build the projection, then "
    "recheck the layout.";

/// Each section has a seed of its own, so that equal texts do not come out alike.
std::uint64_t section_seed(std::uint64_t seed, std::uint32_t section) {
    // Section 1 keeps the seed itself; seed 42 gives 44 for section 3. Sections count from 1: for
    // 0 the unsigned subtraction would wrap around.
    return seed + (section - 1);
}

// Ruled paper has no pattern here; style_parameters marks it through `underlined` instead.
std::optional<PaperPattern> pattern_of(Paper paper) {
    if (paper == Paper::Grid) return PaperPattern::grid;
    if (paper == Paper::Dots) return PaperPattern::dots;
    return std::nullopt;
}

// Only the ink can make this fail. The margins, the spacing and the page size are starting values
// that paper or controls may replace.
Result<Parameters> style_parameters(const inputs::Style& style, std::uint32_t section) {
    const auto fill = TRY(parse_ink(style.ink));
    const bool relaxed = style.relaxed_handwriting.value_or(false);
    const float font_size = style.font_size;
    return Parameters{
        .layout_style = style.homework ? LayoutStyle::homework : LayoutStyle::standard,
        .math_writing_style = style.math_writing_style,
        .paper_pattern = pattern_of(style.paper),
        .font_size = font_size,
        .line_spacing = paper::default_line_spacing(font_size),
        .word_spacing = 1,
        .left_margin = 65,
        .right_margin = 65,
        .top_margin = 62,
        .bottom_margin = 55,
        .line_spacing_sigma = 0,
        .font_size_sigma = relaxed ? 1.5f : 1.0f,
        .word_spacing_sigma = 2,
        .perturb_x_sigma = 1,
        .perturb_y_sigma = 1,
        .perturb_theta_sigma = relaxed ? 0.07f : 0.05f,
        .strikethrough_probability = 0,
        .strikethrough_length_sigma = 2,
        .strikethrough_width_sigma = 2,
        .strikethrough_angle_sigma = 2,
        .strikethrough_width = 8,
        .ink_depth_sigma = 8,
        .illustration_uses_pen = style.illustration_uses_pen.value_or(false),
        .transparent_background = style.transparent_background,
        .ink_thickness = style.ink_thickness.value_or(0),
        .fill = fill,
        .underlined = style.paper == Paper::Ruled,
        .width = kPageWidth,
        .height = kPageHeight,
        .seed = section_seed(style.seed, section),
        .preview = false,
        .full_preview = false,
    };
}

/// Some controls only make sense on preset paper, and some only on a photograph.
Result<> check_suits_paper(std::string_view name, const std::optional<PaperLayout>& paper) {
    if (paper && name == "paper") {
        return refuse("Preset paper requires a draft without imported stationery");
    }
    if (paper && (name == "width" || name == "height")) {
        return refuse("Custom paper uses the dimensions of the photograph");
    }
    // Imported paper can lack a projection, so its presence alone does not allow the photo ink
    // controls.
    const bool projected = paper && paper->projection;
    if (!projected && (name == "photo_ink_light" || name == "photo_ink_focus")) {
        return refuse(std::string(kNeedsProjection));
    }
    return {};
}

/// Writes one control into the JSON form of the parameters. Most are a field of their own name.
Result<> apply_control(json::Value& fields, const std::string& name, const json::Value& value,
                       std::uint32_t section) {
    if (name == "ink") {
        const auto text = json::as_string(value);
        if (!text) return refuse("Invalid ink");
        fields["fill"] = TRY(parse_ink(*text));
    } else if (name == "seed") {
        const auto seed = json::as_u64(value);
        if (!seed) return refuse("Invalid seed");
        // A tuned seed is also shifted by section; written as it stands, it would give each
        // section the same one.
        fields["seed"] = section_seed(*seed, section);
    } else if (name == "paper") {
        fields["underlined"] = value == "ruled";
        // Both fields are set each time, so that a choice replaces the style's paper entirely.
        // "dots" gives no lines and a dot pattern, "ruled" gives lines and a null pattern, and any
        // other value turns both off.
        fields["paper_pattern"] = value == "grid" || value == "dots" ? value : json::Value();
    } else if (name != "font" && name != "ink_alpha") {
        fields[name] = value;
    }
    return {};
}

}  // namespace

Result<Parameters> effective_parameters(const drafts::DraftSettings& settings,
                                        std::uint32_t section, const json::Value& controls) {
    const std::optional<PaperLayout>& paper = settings.paper_layout;
    Parameters base = TRY(style_parameters(settings.style, section));
    // Must come before the controls: fitting to the paper afterwards would overwrite margins or
    // spacing that the user tuned.
    if (paper) paper::fit_to_paper(base, *paper);

    json::Value fields = json::to_value(base);
    for (const auto& [name, value] : controls.items()) {
        TRY(check_suits_paper(name, paper));
        TRY(apply_control(fields, name, value, section));
    }
    // Done after the loop because "ink" replaces the whole colour and sets alpha to 255. Ink
    // #1A2B3C with an alpha of 128 ends as 26, 43, 60, 128, whatever the order of the controls.
    if (controls.contains("ink_alpha")) fields["fill"][kAlpha] = controls["ink_alpha"];

    Parameters params = TRY(json::read<Parameters>(fields));
    // Derived here, so it always follows the final ink values: layers are off only at thickness 0,
    // softness 0 and opacity 100.
    params.ink_layers =
        params.ink_thickness != 0 || params.ink_softness != 0 || params.ink_opacity != 100;
    // The limits are checked against the imported paper's stored size or, without one, the size
    // after controls. A missing width or height counts as 0.
    TRY(validate_settings(params, paper ? paper->width : params.width.value_or(0),
                          paper ? paper->height : params.height.value_or(0), kLimits));
    return params;
}

Result<std::array<std::uint8_t, 4>> parse_ink(std::string_view text) {
    constexpr std::string_view kForm = "#RRGGBB";
    // The form is checked in full first, which is why the result of from_chars can be ignored
    // below: two hex digits always parse and fit a byte. Short forms such as #FFF are refused by
    // their length.
    if (text.size() != kForm.size() || text.front() != '#' ||
        !std::ranges::all_of(text.substr(1), is_ascii_hex_digit)) {
        return refuse("ink must be #RRGGBB");
    }
    std::array<std::uint8_t, 4> color{0, 0, 0, 255};
    for (std::size_t channel = 0; channel < kAlpha; ++channel) {
        // The pairs start at offsets 1, 3 and 5, so #1A2B3C gives 26, 43 and 60. Alpha keeps its
        // 255.
        const char* digits = text.data() + 1 + 2 * channel;
        std::from_chars(digits, digits + 2, color[channel], 16);
    }
    return color;
}

bool is_stroke_spread(double pixels) {
    // Both ends are included: -2 and 1.3 pass, while 2.1 is too large and 0.25 is not a whole
    // number of tenths.
    return std::abs(pixels) <= kMaxSpreadPixels && is_in_tenths(pixels);
}

// Writes one of two keys depending on the kind of blur, and leaves the other untouched if `object`
// already has it.
void write_export_blur_json(const ExportBlur& blur, json::Value& object) {
    if (const auto* gradient = std::get_if<Gradient>(&blur)) {
        object["export_blur_gradient"] = json::to_value(*gradient);
    } else {
        object["export_blur_px"] = std::get<UniformBlur>(blur).sigma_px;
    }
}

}  // namespace talvine::mcp::controls
