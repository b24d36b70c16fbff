/*
 * Gives the glyph tests their fonts, a Writer that bundles a font set with the context built from
 * it, and helpers that inspect a finished bitmap. Tests usually build a Writer, ask it for a
 * character or unit, and look at the result with ink_at or count_pieces. The helpers pass results
 * through must, so a test that expects an error calls the rendering functions directly and
 * compares their outcome with the texts kept here.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fonts/builtin_fonts.hpp"
#include "core/render/glyph/character.hpp"
#include "core/render/glyph/layout.hpp"
#include "core/render/glyph/pen/sample.hpp"
#include "support/results.hpp"
#include "support/test_font.hpp"

namespace talvine::test {

inline constexpr auto kNeat = MathWritingStyle::neat;
inline constexpr auto kLoose = MathWritingStyle::loose;
// Outcomes read as the error code, a colon and the message, so these must match the messages of
// the renderer to the letter.
inline const std::string kRasterBudget = "invalid_layout: 数学结构超过安全栅格化预算";
inline const std::string kChildBudget = "invalid_layout: 数学子结构超过内存预算";

inline fonts::FontRef parsed(const TestFont& font) {
    return must(fonts::parse_font(font.file()));
}

/// A real handwriting font, without Greek or mathematics.
inline fonts::FontRef handlee() {
    return must(fonts::builtin_latin_font(LatinFont::handlee));
}

/// A √ whose upstroke reaches the top at x = 50, optionally with a bar from there on.
inline TestFont::Outline radical_outline(bool top_bar) {
    // Coordinates in font units, y upwards. The top edge runs from x = 48 to 52; with a bar the
    // contour goes on to x = 80 and returns 4 units lower.
    TestFont::Outline outline{{0, 28}, {12, 38}, {22, 8}, {48, 80}};
    if (top_bar) outline.insert(outline.end(), {{80, 80}, {80, 76}});
    outline.insert(outline.end(), {{52, top_bar ? 76 : 80}, {22, -4}, {10, 31}, {2, 25}});
    return outline;
}

inline text::ItemList chars(std::u32string_view text) {
    text::ItemList items;
    for (const char32_t c : text)
        items.emplace_back(text::Char{c});
    return items;
}

/// A font set with its context.
struct Writer {
    // Has to stay before context: members are initialised in the order of declaration, and the
    // context is built from these fonts.
    fonts::FontSet fonts;
    render::glyph::GlyphContext context;

    Writer(fonts::FontRef font, const Parameters& parameters)
        : fonts(std::move(font)),
          context(must(render::glyph::pen::sample::build_glyph_context(fonts, parameters))) {}

    explicit Writer(fonts::FontRef font = handlee(), MathWritingStyle style = kNeat,
                    std::uint8_t level = 17, std::uint64_t seed = 0)
        : Writer(std::move(font), Parameters{.math_writing_style = style, .seed = seed}) {
        // Replaces the level that building the context gave; the other constructor keeps it.
        context.set_fine_level(level);
    }

    // Declaring this also suppresses the implicit move constructor, so a Writer stays with the
    // fonts its context was built from.
    Writer(const Writer&) = delete;

    render::glyph::Glyph character(char32_t c, float size = 48) {
        return must(render::glyph::render_char(context, c, size));
    }

    render::glyph::Glyph unit(const text::ItemList& items, float size = 48, int index = 0) {
        return must(render::glyph::render_unit(context, items, size, index));
    }
};

/// A filled rectangle.
inline render::glyph::Glyph block(int width, int height, int left = 0, int top = 0) {
    // The advance is the width, whatever the left offset.
    return {InkCoverage(width, height, 255), static_cast<float>(width), left, top, true};
}

/// The coverage at a point of glyph coordinates.
inline int ink_at(const render::glyph::Glyph& glyph, int x, int y) {
    return glyph.bitmap.at_or(x - glyph.left, y - glyph.top);
}

/// How many pieces of ink the glyph falls into.
inline int count_pieces(const render::glyph::Glyph& glyph) {
    // Ink paler than this counts as a gap, so strokes joined by faint antialiasing are still
    // separate pieces.
    constexpr int kVisible = 96;
    GrayImage rest = glyph.bitmap;
    const auto erase_piece = [&](int x, int y) {
        // Flood fill with its own stack, since recursion would go as deep as the piece is large.
        // At the edges it stops only because at_or gives a value below kVisible outside the image.
        for (std::vector<std::pair<int, int>> open{{x, y}}; !open.empty();) {
            const auto [px, py] = open.back();
            open.pop_back();
            if (rest.at_or(px, py) < kVisible) continue;
            // Cleared before the neighbours are pushed; otherwise they would push this point again
            // without end.
            rest.at(px, py) = 0;
            // The steps run over the 3 × 3 square around the point, so pieces that touch at a
            // corner count as one.
            for (int i = 0; i < 9; ++i)
                open.emplace_back(px + i % 3 - 1, py + i / 3 - 1);
        }
    };
    int pieces = 0;
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            if (rest.at(x, y) < kVisible) continue;
            ++pieces;
            erase_piece(x, y);
        }
    }
    return pieces;
}

}  // namespace talvine::test
