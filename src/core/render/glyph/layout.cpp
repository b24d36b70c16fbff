/*
 * Sets items side by side and composes them into one glyph. `render_unit` draws a lone item
 * directly and sends longer spans through `layout_run`, which places each item at the pen and
 * passes scripts to `attach_scripts`. That function draws its contents as math runs of their own,
 * so nested scripts recurse with a growing depth. `unit_advance` settles how far the pen moves
 * after a finished unit.
 */
#include "core/render/glyph/layout.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "base/numeric.hpp"
#include "core/render/glyph/budget.hpp"
#include "core/render/glyph/char_class.hpp"
#include "core/render/glyph/character.hpp"
#include "core/render/glyph/compose.hpp"
#include "core/render/glyph/source.hpp"

namespace talvine::render::glyph {
namespace {

constexpr float kMaxRunWidth = 32768;
constexpr char32_t kMinusSign = 0x2212;

/// A share of the size in whole pixels, at least one.
int spacing(float size, float share) {
    // At size 40 a share of 0.045 gives 2 pixels; at size 10 it would round to 0 and is raised to
    // 1.
    return std::max(1, round_to<int>(share * size));
}

/// Draws an item. A letter is spaced by its ink, since the side bearings of handwriting fonts are
/// too uneven to use.
Result<Glyph> render_spaced(GlyphContext& context, const text::TextItem& item, float size,
                            int depth, bool hyphen_is_minus) {
    const std::optional<char32_t> c = item.character();
    // Returns before anything is drawn, so such a character takes no room and shows no
    // missing-glyph shape.
    if (c && is_default_ignorable(*c)) return Glyph::blank(0);
    // Only math runs in the loose style set the flag; elsewhere a hyphen stays a hyphen.
    Glyph glyph =
        TRY(hyphen_is_minus && c == U'-' ? render_char(context, kMinusSign, size)
                                         : source::render_source(context, item, size, depth));
    if (c && is_letter_spaced(*c)) {
        // Puts the ink right at the pen. At size 40 a letter 18 wide advances by 20, and one
        // without ink by 10.
        glyph.left = 0;
        glyph.advance = glyph.inked ? glyph.width() + spacing(size, 0.045F) : spacing(size, 0.25F);
    }
    return glyph;
}

/// The advance of a character that takes a fixed cell on this page.
std::optional<float> cell_advance(char32_t c, const Parameters& parameters) {
    const float size = parameters.font_size;
    const bool wide = !is_letter_spaced(c);
    // This test comes first so that an indenting space is exactly one size wide, even on a grid,
    // where the last rule would add word spacing. Letter-spaced characters beyond 0x7F match no
    // rule and keep their drawn advance.
    if (c == kIdeographicSpace && parameters.first_line_indent) return size;
    if (parameters.monospaced && c <= 0x7F) return std::max(1.0F, size * 0.5F);
    if (parameters.monospaced && wide) return size;
    if (parameters.grid_layout && wide) return std::max(1.0F, size + parameters.word_spacing);
    return std::nullopt;
}

}  // namespace

Result<Glyph> render_unit(GlyphContext& context, text::ItemSpan items, float size,
                          std::uint64_t unit_index) {
    context.start_unit(unit_index);
    // A lone item needs no composing, and so skips the budget and the width limit of a run.
    if (items.size() == 1) return render_spaced(context, items.front(), size, 0, false);
    return render_run(context, items, size);
}

Result<GlyphRun> layout_run(GlyphContext& context, text::ItemSpan items, float size, int depth,
                            bool math_run) {
    GlyphRun run;
    ChildBudget budget;
    for (const text::TextItem& item : items) {
        PlacedGlyph placed;
        // Scripts that open a run have no base to attach to and are drawn like any other item.
        if (const auto* scripts = item.as<text::Scripts>(); scripts && !run.glyphs.empty()) {
            const PlacedGlyph& base = run.glyphs.back();
            placed.glyph = TRY(attach_scripts(context, *scripts, size, base.glyph, depth + 1));
            // Measured from the ink of the base, not from its advance. At size 40, a base at 12
            // with right edge 18 and scripts with left -2 give 12 + 18 + 1 + 2 = 33, so their ink
            // starts at 31, one pixel clear of the base. `base` refers into the vector and must
            // not be used after the `push_back` below.
            placed.x = base.x + base.glyph.right() + spacing(size, 0.035F) - placed.glyph.left;
        } else {
            placed.glyph =
                TRY(render_spaced(context, item, size, depth + 1, math_run && context.math_loose));
            placed.x = round_to<int>(run.advance);
        }
        TRY(budget.add(placed.glyph));
        // Counted from the rounded x, where the item really stands, so the next one follows its
        // actual place.
        run.advance = placed.x + placed.glyph.advance;
        // Checked inside the loop, so an overlong run fails before a canvas is composed for it.
        if (run.advance > kMaxRunWidth) return fail("invalid_layout", "数学结构过宽");
        run.glyphs.push_back(std::move(placed));
    }
    return run;
}

Result<Glyph> render_run(GlyphContext& context, text::ItemSpan items, float size, int depth) {
    const GlyphRun run = TRY(layout_run(context, items, size, depth));
    return rasterize(run.advance, run.glyphs);
}

Result<Glyph> render_math_run(GlyphContext& context, text::ItemSpan items, float size, int depth) {
    const GlyphRun run = TRY(layout_run(context, items, size, depth, /*math_run=*/true));
    return rasterize(run.advance, run.glyphs);
}

Result<Glyph> attach_scripts(GlyphContext& context, const text::Scripts& scripts, float size,
                             const Glyph& base, int depth) {
    const float script_size = reduced_size(size, 0.65F, 8);
    std::vector<PlacedGlyph> parts;
    if (!scripts.superscript.empty()) {
        Glyph above = TRY(render_math_run(context, scripts.superscript, script_size, depth));
        // The superscript's lower edge lands 40% of the way down the base: for a base from -30 to
        // 0, at -18.
        const int y = base.top + round_to<int>(0.4F * base.height()) - above.bottom();
        parts.push_back({std::move(above), 0, y});
    }
    if (!scripts.subscript.empty()) {
        Glyph below = TRY(render_math_run(context, scripts.subscript, script_size, depth));
        // The subscript's upper edge overlaps the foot of the base by 12% of its height, 4 pixels
        // for a base 30 high.
        const int y = base.bottom() - round_to<int>(0.12F * base.height()) - below.top;
        parts.push_back({std::move(below), 0, y});
    }
    float advance = 0;
    for (const PlacedGlyph& part : parts) {
        // Both scripts start at x = 0, one above the other, so the wider one decides the advance.
        advance = std::max(advance, part.glyph.advance + spacing(size, 0.025F));
    }
    return rasterize(advance, parts);
}

float reduced_size(float size, float share, float least) {
    // The outer minimum comes last, so the result never exceeds `size`: with a share of 0.65 and a
    // least of 8, 40 gives 26, 10 gives 8, and 6 stays 6.
    return std::min(size, std::max(least, std::round(share * size)));
}

float unit_advance(const Glyph& glyph, text::ItemSpan items, const Parameters& parameters,
                   float extra, bool cover_ink) {
    if (items.size() == 1 && items.front().is<text::Char>()) {
        // A fixed cell overrides everything below, including `extra` and `cover_ink`, so that
        // columns stay aligned.
        if (const auto cell = cell_advance(*items.front().character(), parameters)) return *cell;
    }
    float advance = glyph.advance + parameters.word_spacing + extra;
    if (cover_ink) advance = max_of(advance, glyph.right());
    // Negative spacing can shrink the advance, but the pen still moves on by at least one pixel.
    return max_of(advance, 1);
}

}  // namespace talvine::render::glyph
