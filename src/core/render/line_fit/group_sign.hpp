#pragma once

#include <cstdint>
#include <optional>

#include "core/render/line_fit/row.hpp"
#include "core/render/placed_glyph.hpp"

/// The sign that leads a group taller than a row, such as "= fraction，" in homework, which is one
/// glyph with the fraction after it. The sign stays inside that glyph: as a glyph of its own it
/// would draw its own random values and take its own id for fine edits, so every later glyph of
/// the page would move and the fine edits stored for them would fall on other glyphs. The fit
/// finds it in the glyph's bitmap instead and moves its rows there.
namespace talvine::render::line {

/// Coverage from which a row of a glyph counts as inked where a rule would pass through it.
inline constexpr std::uint8_t kFaintInk = 32;

/// The columns of the sign's ink, up to the paper that parts it from what follows or the
/// fraction's bar, and the rows of the glyph that they ink; and the column after the bar, beyond
/// which only such marks as a comma stand.
struct GroupSign {
    std::int64_t end = 0;
    std::int64_t top = 0;
    std::int64_t bottom = 0;
    std::int64_t bar_end = 0;
};

std::optional<GroupSign> group_sign(const Row& row, const PlacedGlyph& placed);

}  // namespace talvine::render::line
