/*
 * Decides whether a Greek letter comes from a font or is drawn with the pen, and draws it in the
 * second case. greek_choice has to run first, because draw_skeleton handles just the letters in
 * kSkeletons and the two code points each of μ and Ω. Drawing makes a Figure in pixels from a
 * template or a formula, has it shaped, and then inks it with an advance taken from its width. y
 * grows downwards, so negative values lie above the baseline.
 */
#include "core/render/glyph/symbols/greek.hpp"

#include <cmath>
#include <map>
#include <numbers>
#include <string_view>

#include "base/lookup.hpp"
#include "core/render/glyph/char_class.hpp"
#include "core/render/glyph/pen/pen.hpp"
#include "core/render/glyph/symbols/figure.hpp"

namespace talvine::render::glyph::symbols {
namespace {

/// Greek letters, and below each the Latin letter that is written the same.
constexpr std::u32string_view kLookAlikes = U"ΑΒΕΖΗΙΚΜΝΟΡΤΧο";
// An index found in kLookAlikes is used here, so both strings must keep the same length and order.
// Ρ is at index 10 there, as P is here.
constexpr std::u32string_view kLatinForms = U"ABEZHIKMNOPTXo";

// clang-format off
const std::map<char32_t, Design> kSkeletons{
    {U'Δ', {kCapHeight, 1, 0.94F,
     {{{3,-2}, {20,-46}, {43,-98}, {66,-59}, {91,-4}, {49,-1}, {3,-2}}}}},
    {U'α', {kBodyHeight, 1, 1.07F,
     {{{79,-80}, {61,-110}, {33,-92}, {4,-74}, {5,-39}, {5,7}, {36,-4}, {72,-15}, {92,-98}},
      {{79,-80}, {72,-43}, {82,-13}, {89,6}, {105,-6}}}}},
    {U'β', {kCapHeight, 1, 0.72F,
     {{{5,31}, {9,-38}, {17,-77}, {22,-106}, {44,-101}, {73,-97}, {62,-71}, {54,-49}, {27,-50},
       {63,-60}, {68,-30}, {75,2}, {44,0}, {22,-1}, {15,-17}}}}},
    {U'π', {kBodyHeight, 1, 1.14F,
     {{{0,-77}, {11,-93}, {30,-93}, {77,-90}, {112,-99}},
      {{30,-92}, {32,-37}, {15,0}},
      {{83,-93}, {73,-59}, {76,-15}, {77,6}, {101,-4}}}}},
    {U'θ', {kCapHeight, 1, 0.66F,
     {{{36,-99}, {10,-106}, {7,-62}, {1,-8}, {25,0}, {56,8}, {62,-46}, {67,-96}, {36,-99}},
      {{8,-45}, {33,-53}, {61,-50}}}}},
    {U'ϑ', {kCapHeight, 1, 0.92F,
     {{{2,-43}, {10,0}, {36,-2}, {67,0}, {71,-42}, {72,-67}, {49,-92}, {28,-112}, {18,-91}, {9,-61},
       {47,-54}, {69,-49}, {90,-56}}}}},
    {U'φ', {kBodyHeight, 1, 1,
     {{{21,-85}, {1,-64}, {8,-34}, {15,-3}, {48,-4}, {83,-1}, {92,-39}, {102,-83}, {80,-96},
       {55,-103}, {51,-60}, {46,-11}, {42,42}}}}},
    {U'ϕ', {kBodyHeight, 1, 0.99F,
     {{{51,-81}, {15,-87}, {9,-48}, {5,-7}, {46,-5}, {84,0}, {92,-40}, {96,-78}, {51,-81}},
      {{56,-120}, {51,-45}, {46,40}}}}},
    {U'λ', {kCapHeight, 1, 0.78F,
     {{{4,-98}, {21,-108}, {31,-72}, {42,-36}, {59,-7}, {66,4}, {77,-1}},
      {{36,-57}, {22,-24}, {4,-1}}}}},
    {U'ε', {kBodyHeight, 1, 0.8F,
     {{{78,-87}, {55,-108}, {29,-92}, {1,-70}, {29,-54}, {45,-47}, {57,-51}, {31,-57}, {13,-39},
       {-3,-18}, {20,-5}, {42,7}, {78,-14}}}}},
    {U'ϵ', {kBodyHeight, 1, 0.81F,
     {{{78,-92}, {49,-103}, {29,-86}, {2,-64}, {7,-32}, {13,11}, {72,-6}},
      {{9,-49}, {38,-51}, {66,-51}}}}},
    {U'ρ', {kBodyHeight, 1, 0.9F,
     {{{12,-29}, {10,-73}, {35,-89}, {63,-106}, {79,-82}, {98,-53}, {76,-20}, {50,13}, {16,-12}},
      {{12,-29}, {10,6}, {6,48}}}}},
    {U'ϱ', {kBodyHeight, 1, 0.96F,
     {{{12,-29}, {10,-73}, {35,-89}, {63,-106}, {79,-82}, {98,-53}, {76,-20}, {50,13}, {16,-12}},
      {{12,-29}, {3,14}, {24,31}, {50,55}, {94,27}}}}},
    {U'σ', {kBodyHeight, 1, 1.03F,
     {{{97,-96}, {70,-91}, {41,-92}, {12,-88}, {8,-53}, {0,-18}, {26,-5}, {58,10}, {74,-23},
       {93,-62}, {48,-90}}}}},
    {U'Σ', {kCapHeight, 1, 0.84F,
     {{{80,-96}, {50,-99}, {9,-96}, {26,-72}, {48,-49}, {32,-26}, {6,-1}, {40,-3}, {81,-4}}}}},
    {U'ω', {kBodyHeight, 1, 1.24F,
     {{{23,-92}, {1,-58}, {8,-22}, {16,10}, {40,-4}, {61,-17}, {60,-62}, {55,-25}, {72,-7}, {90,11},
       {108,-11}, {127,-45}, {108,-94}}}}},
    {U'τ', {kBodyHeight, 1, 0.97F,
     {{{2,-77}, {15,-95}, {44,-91}, {70,-87}, {95,-98}},
      {{51,-91}, {38,-51}, {39,-20}, {40,6}, {66,-5}}}}},
    {U'ζ', {kCapHeight, 1, 0.68F,
     {{{14,-101}, {36,-92}, {64,-97}, {25,-68}, {12,-40}, {-2,-10}, {28,-6}, {63,-6}, {51,17},
       {47,29}, {32,32}}}}},
    {U'ψ', {kBodyHeight, 1, 1.13F,
     {{{1,-86}, {14,-99}, {17,-67}, {17,-14}, {49,-11}, {87,-7}, {94,-55}, {99,-82}, {111,-96}},
      {{63,-118}, {55,-44}, {48,42}}}}},
    {U'Φ', {kCapHeight, 1, 0.95F,
     {{{47,-82}, {13,-82}, {6,-55}, {0,-23}, {43,-21}, {83,-18}, {88,-47}, {94,-77}, {47,-82}},
      {{49,-102}, {46,-50}, {44,0}}}}},
};
// clang-format on

/// The other code point of μ and of Ω, each of which is a letter and a unit sign.
std::optional<char32_t> twin_of(char32_t c) {
    switch (c) {
        case kGreekMu: return kMicroSign;
        case kMicroSign: return kGreekMu;
        case kGreekOmega: return kOhmSign;
        case kOhmSign: return kGreekOmega;
        default: return std::nullopt;
    }
}

/// Scales a drawing whose unit is its width across and its height upwards.
Figure from_unit_box(Polylines lines, float height, float width_factor) {
    // Height 50 and a width factor of 0.92 give a width of 46, so the point (0.5, -1) lands at
    // (23, -50).
    const float width = width_factor * height;
    for_each_point(lines, [&](Point& p) { p = {p.x * width, p.y * height}; });
    return {std::move(lines), height, width};
}

// One stroke runs from the left foot around the bowl to the right foot. The angle falls from 235
// to -55 degrees and passes 90 at the middle step, where the minus before the sine gives the top,
// -0.56 - 0.44 = -1.
Figure omega_figure(float height) {
    constexpr int kArcSteps = 24;
    Polyline line{{0, -0.015F}, {0.27F, 0}};
    for (int step = 0; step <= kArcSteps; ++step) {
        const float angle = (235 - 290.0F * step / kArcSteps) * std::numbers::pi_v<float> / 180;
        // A hand closes the right side a little early.
        const float radius = std::cos(angle) > 0 ? 0.4F * 0.94F : 0.4F;
        line.push_back({0.5F + radius * std::cos(angle), -0.56F - 0.44F * std::sin(angle)});
    }
    // The arc ends at about (0.72, -0.2), so the pen first comes down to the line and then goes
    // out to the right.
    line.insert(line.end(), {{0.71F, -0.01F}, {0.95F, -0.04F}});
    return from_unit_box({line}, height, 0.92F);
}

// The stem reaches half the height below the baseline. The tail starts at (0.84, -1), where the
// bowl ends, so these two points must move together.
Figure mu_figure(float height) {
    const Polyline stem{{0.07F, -1}, {0, 0.5F}};
    const Polyline bowl{{0.04F, -0.45F}, {0.16F, -0.08F}, {0.4F, 0},
                        {0.63F, -0.14F}, {0.8F, -0.58F},  {0.84F, -1}};
    const Polyline tail{{0.84F, -1}, {0.83F, -0.14F}, {0.9F, 0}, {1, -0.07F}};
    return from_unit_box({stem, bowl, tail}, height, 0.95F);
}

// Ω and μ are tested first because they have no entry in kSkeletons. For a letter without an
// entry, at throws, so the letter must be one for which greek_choice chose the skeleton.
Figure skeleton_figure(const PenCalibration& calibration, char32_t letter, float size) {
    if (letter == kGreekOmega || letter == kOhmSign) {
        return omega_figure(calibration.cap_height * size);
    }
    if (letter == kGreekMu || letter == kMicroSign) {
        return mu_figure(calibration.body_height * size);
    }
    return kSkeletons.at(letter).at_size(calibration, size);
}

}  // namespace

GreekChoice greek_choice(const fonts::FontFace& font, char32_t c, std::uint8_t fine_level,
                         bool loose) {
    const GreekChoice from_fonts{.code = c};
    const GreekChoice skeleton{.use_skeleton = true, .code = c};
    // This comes before the fine level is looked at, so a loose look-alike is never drawn from a
    // skeleton. Without a visible Latin glyph the character itself is left to the fonts.
    if (loose && is_among(c, kLookAlikes)) {
        const char32_t latin = kLatinForms[kLookAlikes.find(c)];
        return fonts::has_visible_glyph(font, latin) ? GreekChoice{.code = latin} : from_fonts;
    }

    const std::optional<char32_t> twin = twin_of(c);
    // At level 3 just μ, Ω and their unit signs are drawn, whatever the font holds.
    if (twin && fine_level == 3) return skeleton;
    // From level 4 on, a character with neither a twin nor a design still goes to the fonts, which
    // keeps the lookup in skeleton_figure from failing.
    if (fine_level < 4 || (!twin && !kSkeletons.contains(c))) return from_fonts;
    if (loose || fonts::has_untrusted_symbols(font)) return skeleton;
    if (fonts::has_visible_glyph(font, c)) return from_fonts;
    // A font that has the micro sign but no Greek mu still supplies μ, and the pen is the last
    // resort.
    if (twin && fonts::has_visible_glyph(font, *twin)) return {.code = *twin};
    return skeleton;
}

Result<Glyph> draw_skeleton(const GlyphContext& context, char32_t letter, float size,
                            std::optional<Variant> loose) {
    Figure figure = skeleton_figure(context, letter, size);
    // Shaping has to come before the inking, as both ways below take the lines in the state it
    // leaves them.
    pen::shape_symbol(figure.lines, context, size, figure.width, context.x_center * size, loose);
    const float advance = pen::symbol_advance(size, figure.width);
    if (loose && context.fine_above_14()) {
        return pen::stroke_polylines(context.pen_width(size), advance, figure.lines, loose);
    }
    return pen::draw_polylines(context, size, advance, figure.lines, loose.has_value());
}

}  // namespace talvine::render::glyph::symbols
