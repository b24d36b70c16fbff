/*
 * Measures glyph images by their coverage, so that tests can check where ink lands on the page.
 * The edge functions trust the fixed margin around each image, while the others scan pixels and
 * count those that reach a visibility threshold. Positions are found in the image's own columns
 * and rows, then shifted by the glyph's x and y to the page.
 */
#include "support/render/ink_measures.hpp"

#include <algorithm>
#include <cstdint>

#include "core/render/fine_raster.hpp"

namespace talvine::test {
namespace {

/// Coverage from which a pixel counts as ink that a reader sees.
constexpr std::uint8_t kVisible = 64;
/// How many columns at each end of a piece of ink give the row at which it ends.
constexpr int kEnd = 8;

}  // namespace

using fine_edit::FineGlyphImage;

int ink_left(const FineGlyphImage& glyph) {
    return glyph.x + render::fine::kImageMargin;
}

int ink_right(const FineGlyphImage& glyph) {
    // With x 100, a width of 40 and a margin of 2, the ink spans columns 102 to 137 and this gives
    // 138.
    return glyph.x + static_cast<int>(glyph.coverage.width) - render::fine::kImageMargin;
}

int ink_bottom(const FineGlyphImage& glyph) {
    return glyph.y + static_cast<int>(glyph.coverage.height) - render::fine::kImageMargin;
}

std::vector<InkRows> ink_rows(const std::vector<FineGlyphImage>& glyphs) {
    std::vector<InkRows> lines;
    for (const FineGlyphImage& glyph : glyphs) {
        // Only the latest line is compared, so a baseline that comes back opens a new entry: 50,
        // 50, 90, 50 gives three.
        if (lines.empty() || lines.back().baseline != glyph.baseline) {
            // The row limits start inverted, so the first visible pixel sets both; a line without
            // visible ink keeps top above bottom.
            lines.push_back({.baseline = glyph.baseline});
        }
        for (std::int64_t row = 0; row < glyph.coverage.height; ++row) {
            for (std::int64_t column = 0; column < glyph.coverage.width; ++column) {
                if (glyph.coverage.at(column, row) < kVisible) continue;
                lines.back().top = std::min(lines.back().top, glyph.y + static_cast<int>(row));
                lines.back().bottom =
                    std::max(lines.back().bottom, glyph.y + static_cast<int>(row));
            }
        }
    }
    return lines;
}

/// The height of a fraction's bar, from the ends that it reaches beyond what it divides: the mean

int bar_row(const FineGlyphImage& fraction) {
    const InkCoverage& coverage = fraction.coverage;
    const auto inked = [&](std::int64_t column) {
        for (std::int64_t row = 0; row < coverage.height; ++row) {
            if (coverage.at(column, row) >= kVisible) return true;
        }
        return false;
    };
    std::int64_t left = 0;
    // One past the last inked column. In an image without ink, left runs up to it and nothing is
    // counted below.
    std::int64_t right = coverage.width;
    while (left < right && !inked(left))
        ++left;
    while (right > left && !inked(right - 1))
        --right;
    std::int64_t rows = 0;
    std::int64_t count = 0;
    for (std::int64_t column = left; column < right; ++column) {
        // Skips the middle, where numerator and denominator would pull the mean off the bar. Ink
        // in columns 10 to 49 is counted in 10 to 17 and 42 to 49; ink of 16 columns or fewer is
        // counted whole.
        if (column >= left + kEnd && column < right - kEnd) continue;
        for (std::int64_t row = 0; row < coverage.height; ++row) {
            if (coverage.at(column, row) < kVisible) continue;
            rows += row;
            ++count;
        }
    }
    return fraction.y + static_cast<int>(count > 0 ? rows / count : 0);
}

InkPieces ink_pieces(const FineGlyphImage& glyph) {
    const InkCoverage& ink = glyph.coverage;
    const auto width = static_cast<int>(ink.width);
    const auto height = static_cast<int>(ink.height);
    // -1 marks paper as well as ink not yet reached; the threshold tells them apart.
    std::vector<int> number(ink.pixels.size(), -1);
    std::vector<InkPiece> pieces;
    // Each unnumbered ink pixel starts a flood fill, so pieces are numbered in the order in which
    // a scan by rows first meets them.
    for (int start = 0; start < width * height; ++start) {
        if (number[start] >= 0 || ink.pixels[start] < kVisible) continue;
        const int index = static_cast<int>(pieces.size());
        // An inverted box that the first pixel replaces. Its right and bottom are the last inked
        // column and row, not one past them.
        InkPiece piece{width, 0, height, 0};
        std::vector<int> todo{start}, pixels;
        number[start] = index;
        while (!todo.empty()) {
            const int at = todo.back();
            todo.pop_back();
            pixels.push_back(at);
            piece = {std::min(piece.left, at % width), std::max(piece.right, at % width),
                     std::min(piece.top, at / width), std::max(piece.bottom, at / width)};
            // Diagonal neighbours count as touching, so a thin slanted stroke stays one piece.
            for (const int dy : {-1, 0, 1}) {
                for (const int dx : {-1, 0, 1}) {
                    const int x = at % width + dx, y = at / width + dy;
                    // Must precede the indexing: x of -1 would otherwise land in the last column
                    // of the row above.
                    if (x < 0 || y < 0 || x >= width || y >= height) continue;
                    if (number[y * width + x] >= 0 || ink.pixels[y * width + x] < kVisible)
                        continue;
                    // Numbered when pushed, not when popped, so a pixel enters the list once and
                    // weighs once in the mean row.
                    number[y * width + x] = index;
                    todo.push_back(y * width + x);
                }
            }
        }
        int rows = 0, count = 0;
        for (const int at : pixels) {
            // Needs the final left edge, hence a second pass after the fill.
            if (at % width >= piece.left + kEnd) continue;
            rows += at / width;
            ++count;
        }
        pieces.push_back({piece.left + glyph.x, piece.right + glyph.x, piece.top + glyph.y,
                          piece.bottom + glyph.y, rows / std::max(count, 1) + glyph.y});
    }
    return {std::move(pieces), std::move(number)};
}

}  // namespace talvine::test
