#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "core/fine_edit/glyph_image.hpp"
#include "core/render/glyph/glyph.hpp"

namespace talvine::render {

/// The characters of a unit, kept apart so that each can be edited by itself.
struct FinePieces {
    std::vector<glyph::PlacedGlyph> glyphs;
    /// The box of the whole glyph as composed, to which the pieces' positions refer. Fitting it
    /// to the line or the page may scale the glyph afterwards.
    int left = 0;
    int top = 0;
    int width = 1;
    int height = 1;
};

/// Where the body of a unit ends, which on lined paper stands on the rule. What hangs below it may
/// cross the rule, as a student's descenders and commas do.
enum class Foot : std::uint8_t {
    /// The lowest ink: Chinese characters, digits, capitals, most marks and formulas.
    ink,
    /// The unit's baseline: Latin letters with a descender.
    baseline,
    /// The middle of the ink: a comma, whose tail may come nearer the rule.
    middle,
};

/// How far a strike through a slip reaches past the ink of the characters, above and below them,
/// in shares of the glyph's height; nothing for a unit written without a slip. On lined paper the
/// strike may cross the rules, as a descender does.
struct StrikeReach {
    float above = 0;
    float below = 0;
};

/// One unit on the line under construction.
struct PlacedGlyph {
    glyph::Glyph glyph;
    std::optional<FinePieces> pieces;
    /// The pen position on the page.
    int x = 0;
    /// The offset from the line's baseline.
    int y = 0;
    /// The index of the unit's first item in the page text.
    std::uint32_t text_index = 0;
    /// One range for each of the unit's items, or none when the job has no source map.
    std::span<const fine_edit::SourceRange> source_ranges;

    bool plain_table = false;
    bool plain_characters = false;
    bool circuit = false;
    /// Inked as one piece, where other glyphs get a shift and a turn for each stroke.
    bool rigid = false;
    /// A table, a circuit or a box on lined paper, which must not be turned against the lines.
    bool lined_structure = false;
    /// A table whose rows are whole rows of lined paper, with its lowest rule on its baseline: its
    /// rules lie on the rulings, and the hand does not shift it off them.
    bool on_rulings = false;
    /// How far, in pixels, inking may shift each piece of the glyph sideways.
    float max_shift_x = std::numeric_limits<float>::infinity();
    /// How far, in radians, inking may turn each piece.
    float max_turn = std::numeric_limits<float>::infinity();
    /// A character of the grid, standing in its own square of grid paper.
    bool in_square = false;
    /// Homework only: a good place to break the line.
    bool break_after = false;
    /// A relation or operator sign such as "=" or "+", which stands beside the bar of a fraction
    /// that follows it.
    bool relation = false;
    Foot foot = Foot::ink;
    /// The unit carries sub- or superscripts, which reach below or above its letters.
    bool scripted = false;
    StrikeReach strike;

    /// The bitmap's first column on the page, and its rows relative to the baseline.
    int ink_left() const { return x + glyph.left; }
    int ink_top() const { return y + glyph.top; }
    int ink_bottom() const { return y + glyph.bottom(); }
};

using Line = std::vector<PlacedGlyph>;

}  // namespace talvine::render
