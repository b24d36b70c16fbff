#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/render/ink/coverage.hpp"

namespace talvine::render::glyph {

/// Anything drawn, from a letter to a whole table: ink coverage and where it sits relative to the
/// pen. The default is the blank glyph.
///
/// `legacy` selects the hard-edged scaling of fine levels below 2.
struct Glyph {
    /// At least 1 × 1.
    InkCoverage bitmap{1, 1};
    /// How far the pen moves right afterwards.
    float advance = 0;
    /// The bitmap's first column, from the pen position.
    int left = 0;
    /// The bitmap's first row, from the baseline: negative above it.
    int top = 0;
    bool inked = false;

    static Glyph blank(float advance) { return {.advance = advance}; }

    int width() const { return static_cast<int>(bitmap.width); }
    int height() const { return static_cast<int>(bitmap.height); }
    /// Just beyond the last column and row.
    int right() const { return left + width(); }
    int bottom() const { return top + height(); }

    /// Replaces the bitmap by one of the given size; offsets and advance stay as they are.
    void resample(std::uint32_t new_width, std::uint32_t new_height, bool legacy);
    /// Scales down, never up, until ink and advance fit.
    void fit_within(float max_width, float max_height, bool legacy);
    /// Fits and centres the glyph in one cell of a monospaced or grid line.
    void fit_cell(float cell_width, bool legacy);
    /// Crops the bitmap to its ink; without any, the glyph becomes blank and keeps its advance.
    void trim_to_ink();

    bool operator==(const Glyph&) const = default;
};

/// How wide the strokes of a drawing are, from its pixels of `least` coverage and more: a long,
/// thin stroke is twice its area divided by its perimeter wide. None without ink.
std::optional<float> stroke_width(const GrayImage& bitmap, std::uint8_t least);

/// A freshly drawn canvas as a glyph, trimmed to its ink.
Glyph trimmed_glyph(GrayImage canvas, float advance, int left, int top);

/// A child of a composite, with the offset of its pen origin from the composite's.
struct PlacedGlyph {
    Glyph glyph;
    int x = 0;
    int y = 0;
};

/// Items side by side, not yet composed.
struct GlyphRun {
    /// The pen position after the last item.
    float advance = 0;
    /// One for each item, in order.
    std::vector<PlacedGlyph> glyphs;
};

}  // namespace talvine::render::glyph
