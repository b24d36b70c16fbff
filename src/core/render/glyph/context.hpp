#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "base/numeric.hpp"
#include "core/fonts/font_set.hpp"
#include "core/imaging/image.hpp"
#include "core/render/glyph/geometry.hpp"
#include "core/render/glyph/glyph_cache.hpp"
#include "core/render/rng.hpp"

namespace talvine::render::glyph {

/// The size in pixels at which fonts are measured.
inline constexpr float kProbeSize = 96;
/// No pen is thinner, in pixels.
inline constexpr float kMinPenWidth = 0.75F;
/// What is taller than a row of lined paper is written no smaller than this share of its height to
/// keep to one.
inline constexpr float kLeastRowScale = 0.6F;

/// The radical sign in a unit box, y downwards: left end, tick, bottom, upstroke, top end.
using RadicalTemplate = std::array<Point, 5>;

/// For a font without a radical sign.
inline constexpr RadicalTemplate kDefaultRadical{
    {{0, 0.66F}, {0.15F, 0.52F}, {0.4F, 1}, {0.72F, 0.5F}, {1, 0}}};

/// What the pen learns from the primary font, so that drawn symbols look written by the same hand.
/// Lengths are fractions of the font size; the defaults serve a font that cannot be measured.
struct PenCalibration {
    float pen_factor = 0.025F;
    /// The middle of the lowercase letters, from the baseline: negative.
    float x_center = -0.27F;
    float x_height = 0.48F;
    /// The height of short letters such as n and o.
    float body_height = 0.48F;
    float cap_height = 0.68F;
    /// Columns per row, positive when the top leans right.
    float slant = 0;

    /// The font's own < and > at `kProbeSize`, when they have the shape of an angle.
    std::optional<GrayImage> less_sample;
    std::optional<GrayImage> greater_sample;

    RadicalTemplate radical_points = kDefaultRadical;
    /// Of the sign's left end and of its tick, as fractions of its height.
    float radical_start_height = 0.66F;
    float radical_bend_height = 0.57F;
    /// Of the sign's bottom, between its left end and its top end.
    float radical_vertex_x = 0.4F;
};

/// The state of the glyph engine for one render, on one thread. Made by
/// `pen::sample::build_glyph_context`.
///
/// The fine level names a generation of the drawing rules. Stored fine edits fit only the glyphs
/// they were made on, which is why the older generations stay.
struct GlyphContext : PenCalibration {
    /// Must outlive the context.
    const fonts::FontSet* fonts = nullptr;
    /// Null when Latin letters come from `fonts`.
    fonts::FontRef latin_font;
    float latin_scale = 1;
    bool digits_latin = false;
    bool math_loose = false;
    std::uint64_t seed = 0;
    /// 0..1: how far straight strokes bow.
    float bow_factor = 0;
    /// On ruled paper, the distance between two rules and the paper that a drawing taller than a
    /// row keeps between its foot and the rule that it stands on; a pitch of 0 on other paper.
    float row_pitch = 0;
    float row_gap = 0;
    /// What a drawing's labels keep from a rule: the gap and the hand's shift of the drawing.
    float row_clearance = 0;

    /// The level selected for the page, which can differ from `fine_level()`: whether it is 18 or
    /// 19, exactly 19, 19 or more.
    bool fine_selected_18_19 = false;
    bool fine_selected_19 = false;
    bool fine_selected_19_up = true;

    // Restarted for each unit, so that a unit looks the same whatever was drawn before it.
    std::uint64_t unit_index = 0;
    /// Counts on from `unit_index`.
    std::uint64_t symbol_counter = 0;
    std::uint64_t box_counter = 0;
    std::uint64_t matrix_counter = 0;
    std::uint64_t rng_counter = 0;

    GlyphCache cache;

    /// A change of level empties the cache.
    void set_fine_level(std::uint8_t level);
    /// Sets the three `fine_selected` flags.
    void set_selected_level(std::uint8_t level);
    std::uint8_t fine_level() const { return fine_level_; }
    bool fine_below_2() const { return fine_level_ < 2; }
    bool fine_above_14() const { return fine_level_ > 14; }
    bool fine_above_15() const { return fine_level_ > 15; }
    bool fine_level9_loose() const { return fine_level_ == 9 && math_loose; }

    void start_unit(std::uint64_t index);
    /// Identifies the `ordinal`-th symbol, box or matrix of the current unit within the render.
    std::uint64_t occurrence(std::uint64_t ordinal) const { return unit_index << 32 | ordinal; }
    /// The `keyed_variant` of the next symbol. Leaves `symbol_counter` to the caller.
    Variant symbol_variant(char32_t key) const;
    /// A generator of its own for one structure.
    Rng next_glyph_rng();

    /// The width of the pen that matches text of this size.
    float pen_width(float size) const;
    /// Measured stroke thickness per pixel of size. Without a Latin font the two are the same.
    float primary_stem();
    float latin_stem();

private:
    float stem_ratio(const fonts::FontFace& font, std::optional<float>& measured) const;

    std::uint8_t fine_level_ = 17;
    std::optional<float> primary_stem_;
    std::optional<float> latin_stem_;
};

}  // namespace talvine::render::glyph
