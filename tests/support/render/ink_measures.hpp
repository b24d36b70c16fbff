#pragma once

#include <limits>
#include <vector>

#include "core/fine_edit/glyph_image.hpp"

/// Measures of where a page's fine glyphs put their ink, in pixels of the page.
namespace talvine::test {

/// The columns and the row just past the ink of a glyph's image, without its margin.
int ink_left(const fine_edit::FineGlyphImage& glyph);
int ink_right(const fine_edit::FineGlyphImage& glyph);
int ink_bottom(const fine_edit::FineGlyphImage& glyph);

/// The first and the lowest row of a line's ink, and its baseline.
struct InkRows {
    int baseline = 0;
    int top = std::numeric_limits<int>::max();
    int bottom = std::numeric_limits<int>::min();
};

/// One for each run of glyphs on the same baseline, in the order of the glyphs.
std::vector<InkRows> ink_rows(const std::vector<fine_edit::FineGlyphImage>& glyphs);

/// The height of a fraction's bar, from the ends that it reaches beyond what it divides: the mean
/// row of the ink in the first and the last few columns of ink.
int bar_row(const fine_edit::FineGlyphImage& fraction);

/// A piece of ink whose pixels touch: its box on the page, and the mean row of its first columns.
struct InkPiece {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int left_end_row = 0;
};

/// The pieces of a glyph's ink, and the piece of each pixel of its coverage, or -1 for paper.
struct InkPieces {
    std::vector<InkPiece> pieces;
    std::vector<int> number;
};

InkPieces ink_pieces(const fine_edit::FineGlyphImage& glyph);

}  // namespace talvine::test
