/*
 * Builds set-theory symbols and braces from a few stroke templates. `family_of` finds the strokes
 * that a group of characters shares, `scale_of` their size, and `build_symbol` derives the single
 * character by copying, flipping, underlining and slashing around y = 0. `set_theory_symbol` then
 * moves the result to the axis, shapes it and hands it to a pen. A character has to be in its
 * family's members and also in each set whose change it needs, since the sets are looked up
 * independently.
 */
#include "core/render/glyph/pen/set_symbols.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/lookup.hpp"
#include "core/render/glyph/pen/pen.hpp"
#include "core/render/glyph/pen/shape.hpp"

namespace talvine::render::glyph::pen {
namespace {

constexpr int kFirstLevel = 5;

// A symbol is the strokes of its family, then whatever the following sets add or change.
constexpr std::u32string_view kElements = U"∈∉∋∌";
constexpr std::u32string_view kMirrored = U"∋∌⊃⊅⊐⋑}⊇⊉⊋⊒⋣⫆⫌";
constexpr std::u32string_view kUpsideDown = U"∩⊓⋂⋒⨅";
constexpr std::u32string_view kDoubledSideways = U"⋐⋑";
constexpr std::u32string_view kDoubledUpright = U"⋒⋓";
constexpr std::u32string_view kUnderlined = U"⊆⊇⊈⊉⊊⊋⊑⊒⋢⋣";
constexpr std::u32string_view kUnderlinedTwice = U"⫅⫆⫋⫌";
constexpr std::u32string_view kUnderlineStruck = U"⊊⊋⫋⫌";
constexpr std::u32string_view kSlashed = U"∅∉∌⊄⊅⊈⊉⋢⋣";

// `width_factor` is the width as a share of the scale: 0.4 for a brace, so 8 pixels at scale 20.
// The strokes are in hundredths of the same scale.
struct Family {
    std::u32string_view members;
    float width_factor;
    std::vector<PathTable> strokes;
};

// clang-format off
const PathTable kCup{{5,-52}, {1,-32}, {4,6}, {5,47}, {38,45}, {71,46}, {80,14}, {91,-22}, {89,-44}};
const PathTable kSubset{{88,-42}, {65,-48}, {36,-43}, {7,-40}, {5,-6}, {1,31}, {33,39}, {53,45},
                        {90,33}};
const PathTable kSlash{{16,55}, {49,4}, {80,-56}};

const std::vector<Family> kFamilies{
    {U"∪∩⋃⋂⋓⋒", 0.96F, {kCup}},
    {U"⊎⨄", 0.96F, {kCup, {{28,-8}, {44,-9}, {59,-8}}, {{44,-25}, {44,-9}, {43,9}}}},
    {U"⊔⊓⨆⨅", 0.96F,
     {{{6,-49}, {4,-10}, {5,32}, {4,41}, {11,41}, {50,43}, {80,38}, {86,38}, {86,32}, {86,-7},
       {90,-46}}}},
    {U"⊏⊐⊑⊒⋢⋣", 0.96F,
     {{{90,-44}, {49,-42}, {12,-42}, {4,-42}, {5,-36}, {4,1}, {5,33}, {5,40}, {11,40}, {49,41},
       {91,34}}}},
    {U"⊂⊃⊄⊅⊆⊇⊈⊉⊊⊋⋐⋑⫅⫆⫋⫌", 0.96F, {kSubset}},
    {kElements, 0.96F, {kSubset, {{5,-5}, {40,-7}, {78,-5}}}},
    {U"{}", 0.4F,
     {{{35,-51}, {17,-50}, {17,-29}, {19,-8}, {4,-1}, {18,3}, {16,23}, {13,48}, {33,51}}}},
    {U"∅", 0.96F,
     {{{50,-43}, {20,-45}, {11,-13}, {-1,29}, {29,42}, {61,58}, {81,23}, {104,-24}, {72,-39},
       {63,-45}, {50,-43}}}},
    {U"∁", 0.83F,
     {{{72,-44}, {46,-63}, {25,-35}, {9,-14}, {10,10}, {9,46}, {34,48}, {54,51}, {72,35}}}},
    {U"∖", 0.83F, {{{10,-46}, {41,-9}, {77,41}}}},
};

// These are the strokes of a loose ∈; ∋, ∉ and ∌ still get their flip and slash from the sets
// above.
const Family kLooseElementEven{kElements, 0.96F,
    {{{65,-44}, {29,-32}, {15,-9}, {-3,22}, {24,34}, {45,44}, {77,31}}, {{-3,7}, {30,4}, {73,-2}}}};
const Family kLooseElementOdd{kElements, 0.96F,
    {{{73,-30}, {49,-48}, {23,-25}, {-5,3}, {8,25}, {21,44}, {64,28}}, {{4,5}, {26,2}, {48,-3}}}};
// clang-format on

const Family* family_of(char32_t c, std::optional<Variant> loose) {
    // Checked ahead of the table, which holds neat strokes for the same characters. The result
    // points into static data, so nobody has to own it.
    if (loose && is_among(c, kElements)) {
        return loose->odd() ? &kLooseElementOdd : &kLooseElementEven;
    }
    const auto found = std::ranges::find_if(
        kFamilies, [&](const Family& family) { return is_among(c, family.members); });
    return found == kFamilies.end() ? nullptr : &*found;
}

float scale_of(const GlyphContext& context, char32_t c, float size) {
    const float small = context.x_height * size;
    const float capital = context.cap_height * size;
    // Large enough for an inner figure to stay clear of the outer one.
    const float roomy = std::max(small, std::min(size, (context.pen_width(size) + 2.8F) / 0.24F));
    // At size 40, with a pen of 2 and an x height of 0.45, the two limits are 18 and 4.8 / 0.24 =
    // 20, so `roomy` is 20. At size 16 it is capped at 16.
    if (is_among(c, U"⊎⋐⋑⋒⋓")) return roomy;
    if (is_among(c, U"⋂⋃⨅⨆")) return 1.35F * capital;
    if (c == U'⨄') return std::max(1.18F * roomy, 1.35F * capital);
    if (is_among(c, U"{}")) return 1.18F * capital;
    return c == U'∁' ? capital : small;
}

/// Repeats the first stroke, smaller, inside itself.
void add_inner_copy(Polylines& lines, Point shrink, Point offset) {
    Polyline inner = lines.front();
    for (Point& p : inner)
        p = Point{shrink.x * p.x, shrink.y * p.y} + offset;
    lines.push_back(std::move(inner));
}

/// Squeezes the figure upwards to make room for its bars.
void add_underlines(Polylines& lines, char32_t c, float scale, float width, float pen_width) {
    const int bars = is_among(c, kUnderlinedTwice) ? 2 : 1;
    const float extra_rise = bars == 2 ? 0.12F * scale : 0;
    // Only the lines present now are squeezed; the bars are added afterwards. At scale 50 with one
    // bar and a pen of 2, a point at y = 20 rises to 9.2 and the bar starts at y = 22.
    for_each_point(lines, [&](Point& p) { p.y = 0.76F * p.y - 0.12F * scale - extra_rise; });

    const float spacing = std::max(pen_width + 2, 0.24F * scale);
    const float first_y = 0.2F * scale + spacing - extra_rise;
    for (int bar = 0; bar < bars; ++bar) {
        const float y = first_y + bar * spacing;
        lines.push_back({{0.04F * width, y}, {0.91F * width, y - 0.035F * scale}});
    }
    if (is_among(c, kUnderlineStruck)) {
        // One short stroke crosses every bar, from below the last to above the first.
        const float last_y = first_y + (bars - 1) * spacing;
        lines.push_back(
            {{0.4F * width, last_y + 0.14F * scale}, {0.57F * width, first_y - 0.46F * spacing}});
    }
}

/// Centred on y = 0.
Polylines build_symbol(const Family& family, char32_t c, float scale, float pen_width) {
    const float width = family.width_factor * scale;
    Polylines lines = quad_paths(family.strokes, scale);
    if (is_among(c, kDoubledSideways)) {
        add_inner_copy(lines, {0.62F, 0.34F}, Point{0.29F, -0.04F} * scale);
    }
    if (is_among(c, kDoubledUpright)) {
        add_inner_copy(lines, {0.41F, 0.58F}, Point{0.27F, -0.2F} * scale);
    }
    // The flips come after the inner copies, so that both figures of ⋑ or ⋒ turn together, and
    // before the bars and the slash, which are therefore not flipped. The slash is added last and
    // so escapes the squeeze as well.
    if (is_among(c, kMirrored)) mirror(lines, width);
    if (is_among(c, kUpsideDown)) for_each_point(lines, [](Point& p) { p.y = -p.y; });
    if (is_among(c, kUnderlined) || is_among(c, kUnderlinedTwice)) {
        add_underlines(lines, c, scale, width, pen_width);
    }
    if (is_among(c, kSlashed)) lines.push_back(quad_path(kSlash, scale));
    return lines;
}

}  // namespace

Result<std::optional<Glyph>> set_theory_symbol(const GlyphContext& context, char32_t c, float size,
                                               std::optional<Variant> loose) {
    const Family* family = family_of(c, loose);
    // An empty result is no failure: it leaves the symbol to the caller.
    if (!family || context.fine_level() < kFirstLevel) return std::nullopt;
    const fonts::FontFace& primary = context.fonts->primary();
    if (!loose && !fonts::has_untrusted_symbols(primary) && fonts::has_visible_glyph(primary, c)) {
        return std::nullopt;
    }

    const float scale = scale_of(context, c, size);
    const float width = family->width_factor * scale;
    const float axis = context.x_center * size;
    Polylines lines = build_symbol(*family, c, scale, context.pen_width(size));
    // The move comes first because `shape_symbol` leans the figure about the axis row, where
    // points keep their column.
    translate(lines, {0, axis});
    shape_symbol(lines, context, size, width, axis, loose);

    const float advance = symbol_advance(size, width);
    // A loose symbol is already distorted by `shape_symbol`, so just the neat one gets the
    // context's bow.
    return loose ? draw_loose(context, size, advance, lines)
                 : trace_polylines(context, size, advance, lines, context.bow_factor);
}

}  // namespace talvine::render::glyph::pen
