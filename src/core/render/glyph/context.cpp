/*
 * Keeps the counters, flags and measurements that glyph drawing shares, and restarts the counters
 * for each unit so that its variants and generators can be reproduced.
 */
#include "core/render/glyph/context.hpp"

#include <algorithm>

#include "core/fonts/stem_width.hpp"

namespace talvine::render::glyph {

void GlyphContext::set_fine_level(std::uint8_t level) {
    // Cached glyphs were drawn by the old level's rules.
    if (level != fine_level_) cache.clear();
    fine_level_ = level;
}

void GlyphContext::set_selected_level(std::uint8_t level) {
    fine_selected_18_19 = level == 18 || level == 19;
    fine_selected_19 = level == 19;
    fine_selected_19_up = level >= 19;
}

void GlyphContext::start_unit(std::uint64_t index) {
    unit_index = index;
    symbol_counter = index;
    box_counter = 0;
    matrix_counter = 0;
    // Gives each unit 2^32 generator numbers of its own: unit 3 starts at 3 * 2^32.
    rng_counter = index << 32;
}

Variant GlyphContext::symbol_variant(char32_t key) const {
    // The counter started at `unit_index`, so the difference is the ordinal: 7 in unit 5 gives 2.
    return keyed_variant(seed, key, occurrence(symbol_counter - unit_index));
}

Rng GlyphContext::next_glyph_rng() {
    return Rng(seed, rng_counter++);
}

float GlyphContext::pen_width(float size) const {
    return std::max(kMinPenWidth, pen_factor * size);
}

float GlyphContext::primary_stem() {
    return stem_ratio(fonts->primary(), primary_stem_);
}

float GlyphContext::latin_stem() {
    return latin_font ? stem_ratio(*latin_font, latin_stem_) : primary_stem();
}

float GlyphContext::stem_ratio(const fonts::FontFace& font, std::optional<float>& measured) const {
    // Measured once and kept, so the font and `pen_factor` must be set before the first call.
    if (!measured) {
        measured = fonts::stem_width(font, kProbeSize, pen_width(kProbeSize)) / kProbeSize;
    }
    return *measured;
}

}  // namespace talvine::render::glyph
