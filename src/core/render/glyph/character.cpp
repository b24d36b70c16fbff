#include "core/render/glyph/character.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "base/lookup.hpp"
#include "base/numeric.hpp"
#include "core/render/glyph/char_class.hpp"
#include "core/render/glyph/circled.hpp"
#include "core/render/glyph/font_glyph.hpp"
#include "core/render/glyph/gesture.hpp"
#include "core/render/glyph/pen/set_symbols.hpp"
#include "core/render/glyph/pen/signs.hpp"
#include "core/render/glyph/radical/radical.hpp"
#include "core/render/glyph/symbols/greek.hpp"
#include "core/render/glyph/symbols/list_marks.hpp"
#include "core/render/glyph/symbols/loose.hpp"

namespace talvine::render::glyph {
namespace {

constexpr int kMaxPixelSize = 2048;

/// Operators, Greek letters, letterlike symbols and arrows.
bool varies_in_loose_style(char32_t c) {
    return is_among(c, U"+<=>{}¬±×÷") || is_greek(c) || (c >= 0x2100 && c <= 0x22FF) ||
           (c >= 0x2A00 && c <= 0x2AFF);
}

/// Characters that are forms of one sign vary alike.
char32_t variant_key(char32_t c) {
    if (is_radical_sign(c)) return U'√';
    if (c == U'∄') return U'∃';
    if (c == kMicroSign) return kGreekMu;
    if (c == kOhmSign) return kGreekOmega;
    return c;
}

/// The variant of this occurrence of a symbol, which it counts.
Variant take_variant(GlyphContext& context, char32_t c) {
    const Variant keyed = context.symbol_variant(variant_key(c));
    const std::uint8_t index = cycling_index(context.seed, context.symbol_counter++);
    // The forms of these differ so much that changing between them would look like another hand.
    if (is_among(c, U"Σξ∃∄") || is_radical_sign(c)) return keyed;
    if (context.fine_above_14() && gesture::is_shaded_symbol(c)) return {index, keyed.dx, keyed.dy};
    return {index};
}

const fonts::FontFace& choose_font(const GlyphContext& context, char32_t c, bool latin) {
    if (latin && context.latin_font && fonts::has_visible_glyph(*context.latin_font, c)) {
        return *context.latin_font;
    }
    return context.fonts->font_for_char(c);
}

/// Draws `shown`, which stands in for `c`.
Result<Glyph> draw_from_font(const GlyphContext& context, char32_t c, char32_t shown, float size,
                             std::optional<Variant> loose) {
    const fonts::FontFace& font = choose_font(context, shown, is_latin(c, context.digits_latin));
    Glyph glyph = TRY(source::font_glyph(font, shown, size));
    if (loose && context.fine_above_14() && gesture::is_shaded_symbol(c) &&
        font.has_mapping(shown)) {
        gesture::shade_glyph(*loose, glyph.bitmap, context.pen_width(size));
    }
    return glyph;
}

/// Tries each way of drawing a character by hand before it turns to the fonts.
Result<Glyph> draw_char(GlyphContext& context, char32_t c, float size,
                        std::optional<Variant> loose) {
    const fonts::FontFace& primary = context.fonts->primary();
    if (loose) {
        auto symbol = TRY(symbols::draw_loose_symbol(context, c, size, *loose));
        if (symbol) return std::move(*symbol);
    }
    const symbols::GreekChoice greek =
        symbols::greek_choice(primary, c, context.fine_level(), loose.has_value());
    if (greek.use_skeleton) return symbols::draw_skeleton(context, greek.code, size, loose);

    if (is_radical_sign(c) && (loose || context.fine_level() >= 12)) {
        return radical::draw_sign_alone(context, c, size, loose);
    }
    if (const std::optional<int> number = enclosed_number_value(c)) {
        if (auto native = source::native_glyph(primary, c, size)) return std::move(*native);
        return circled::draw_number(context, *number, size);
    }
    if (symbols::is_list_mark(c)) return symbols::draw_list_mark(context, c, size);
    for (const auto draw : {pen::set_theory_symbol, pen::draw_symbol}) {
        auto symbol = TRY(draw(context, c, size, loose));
        if (symbol) return std::move(*symbol);
    }
    return draw_from_font(context, c, greek.code, size, loose);
}

}  // namespace

Result<Glyph> render_char(GlyphContext& context, char32_t c, float size) {
    if (c == kIdeographicSpace) return Glyph::blank(size);
    // Invisible by nature: no font should be asked for them, and none may draw a box.
    if (is_default_ignorable(c)) return Glyph::blank(0);
    if (is_latin(c, context.digits_latin)) size *= context.latin_scale;

    GlyphCache::Key key{.code = c, .pixel_size = std::clamp(round_to<int>(size), 1, kMaxPixelSize)};
    if (context.math_loose && varies_in_loose_style(c)) key.variant = take_variant(context, c);
    if (const Glyph* cached = context.cache.find(key)) return *cached;

    Glyph glyph = TRY(draw_char(context, c, key.pixel_size, key.variant));
    context.cache.insert(key, glyph);
    return glyph;
}

}  // namespace talvine::render::glyph
