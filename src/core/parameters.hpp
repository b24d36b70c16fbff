#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "base/json/fwd.hpp"
#include "base/resource_limits.hpp"
#include "base/result.hpp"
#include "core/export/blur_settings.hpp"
#include "core/export/camera.hpp"
#include "core/fine_edit/adjustments.hpp"
#include "core/fonts/latin_fonts.hpp"

namespace talvine {

enum class LayoutStyle : std::uint8_t { standard, homework };
enum class MathWritingStyle : std::uint8_t { neat, loose };
enum class PaperPattern : std::uint8_t { grid, dots };

/// How a job looks. Lengths are pixels of the page, and each sigma is the standard deviation of
/// one kind of irregularity. The defaults are those of a generation form that leaves a field out.
struct Parameters {
    CameraInput camera;

    LayoutStyle layout_style = LayoutStyle::standard;
    MathWritingStyle math_writing_style = MathWritingStyle::neat;
    /// None for plain paper.
    std::optional<PaperPattern> paper_pattern;
    /// None to take Latin letters from the job's main font.
    std::optional<LatinFont> latin_font;
    bool latin_digits = false;
    /// Percent, 50..150.
    std::uint8_t latin_font_scale = 100;
    bool first_line_indent = false;
    bool monospaced = false;

    float font_size = 124;
    /// From baseline to baseline.
    float line_spacing = 200;
    /// Added after each unit; may be negative.
    float word_spacing = 1;
    float left_margin = 50;
    float right_margin = 50;
    float top_margin = 50;
    float bottom_margin = 50;

    float line_spacing_sigma = 0;
    float font_size_sigma = 2;
    float word_spacing_sigma = 2;
    /// The shift, and the turn in radians, of each connected piece of ink.
    float perturb_x_sigma = 3;
    float perturb_y_sigma = 3;
    float perturb_theta_sigma = 0.05f;
    float strikethrough_probability = 0.005f;
    float strikethrough_length_sigma = 2;
    float strikethrough_width_sigma = 2;
    float strikethrough_angle_sigma = 2;
    float strikethrough_width = 8;
    /// In colour levels.
    float ink_depth_sigma = 30;

    /// Paper and ink are delivered apart.
    bool ink_layers = false;
    bool illustration_uses_pen = false;
    bool transparent_background = false;
    /// Glyphs stay separate, so that each can be adjusted.
    bool fine_edit = false;
    std::optional<Adjustments> fine_edits;
    /// Percent.
    std::uint8_t ink_opacity = 100;
    /// -2..2 and 0..2, in steps of 0.1.
    double ink_thickness = 0;
    double ink_softness = 0;
    /// How far, in percent, shadows on the photographed paper darken the ink.
    std::uint8_t photo_ink_light = 0;
    std::optional<Gradient> photo_ink_focus;
    /// The ink colour: red, green, blue, alpha.
    std::array<std::uint8_t, 4> fill{0, 0, 0, 255};

    bool underlined = false;
    bool background_ruled = false;
    /// Rows of text follow the ruled rows.
    bool guided_rows = false;
    bool english_spacing = false;
    /// CJK characters sit in grid cells.
    bool grid_layout = false;

    /// Both or neither; with neither, the page has the size of the background image.
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;
    std::uint64_t seed = 0;
    bool preview = true;
    /// A preview renders every page, not only the first.
    bool full_preview = true;
    bool pdf_save = false;

    // The last two are not part of the JSON form.

    /// The one page wanted, counted from 1.
    std::optional<std::uint64_t> preview_page;
    std::optional<ExportBlur> export_blur;

    bool operator==(const Parameters&) const = default;
};

json::Enumeration<LayoutStyle> describe(json::Tag<LayoutStyle>);
json::Enumeration<MathWritingStyle> describe(json::Tag<MathWritingStyle>);
json::Enumeration<PaperPattern> describe(json::Tag<PaperPattern>);
json::Enumeration<LatinFont> describe(json::Tag<LatinFont>);
json::Record<Parameters> describe(json::Tag<Parameters>);

/// The spread of the size of the characters, in pixels, at the size that `parameters` writes at.
/// `font_size_sigma` is given at the desktop's size, the default one. A smaller hand varies as much
/// in proportion to its size, as the same hand made smaller does; a larger one varies as much as at
/// the desktop's size.
float size_jitter(const Parameters& parameters);
/// The `font_size_sigma` whose spread at `font_size` is `pixels`, or the largest that the settings
/// allow where that one would be larger.
float font_size_sigma_for(float pixels, float font_size);

/// Checks the ranges of the settings, and that a character fits on a page of the given size.
Result<> validate_settings(const Parameters& parameters, std::uint32_t width, std::uint32_t height,
                           const ResourceLimits& limits);

}  // namespace talvine
