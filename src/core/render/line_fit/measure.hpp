#pragma once

#include <utility>

#include "core/render/line_fit/line_metrics.hpp"
#include "core/render/line_fit/row.hpp"
#include "core/render/placed_glyph.hpp"

/// How the ink of a line and of each of its glyphs lies about the baseline, in rows from it.
namespace talvine::render::line {

/// The rows of a glyph that only a strike through a slip inks, above its characters and below them.
std::pair<int, int> strike_rows(const PlacedGlyph& placed);
/// The first row of a glyph's characters, which a strike through a slip may reach above.
int head_row(const PlacedGlyph& placed);
/// The row below the ink of a glyph's characters, which a strike through a slip may reach below.
int bottom_row(const PlacedGlyph& placed);
/// The row below the body of a glyph, which stands on the rule; what hangs lower may cross it.
int foot_row(const PlacedGlyph& placed, float gap);
/// The height of a glyph's body, from its head to its foot.
int body_rows(const PlacedGlyph& placed, float gap);

int ink_height(const LineMetrics& metrics);
/// The height of what stands on the rule, without what may hang across it.
int body_height(const LineMetrics& metrics);

/// Measures the ink of the line into `metrics`.
void measure(LineMetrics& metrics, const Line& glyphs);

/// Whether a glyph's body is taller than a row, from one rule across the next.
bool spans_rows(const Row& row, const PlacedGlyph& placed);

}  // namespace talvine::render::line
