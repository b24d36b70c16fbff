#include "core/render/line_fit/group_sign.hpp"

#include <algorithm>
#include <utility>

#include "core/render/line_fit/measure.hpp"

namespace talvine::render::line {
namespace {

/// The columns of the longest run of ink in a row of a glyph, if it reaches across half the glyph:
/// in a group such as "= fraction，" the fraction's bar, over and under which its parts lie, while
/// the sign before it and the comma after it stand beside it.
std::optional<std::pair<std::int64_t, std::int64_t>> bar_columns(const InkCoverage& bitmap) {
    std::pair<std::int64_t, std::int64_t> longest;
    for (std::int64_t row = 0; row < bitmap.height; ++row) {
        std::int64_t start = 0;
        for (std::int64_t column = 0; column <= bitmap.width; ++column) {
            if (column < bitmap.width && bitmap.at(column, row) >= kFaintInk) continue;
            if (column - start > longest.second - longest.first) longest = {start, column};
            start = column + 1;
        }
    }
    if (2 * (longest.second - longest.first) < bitmap.width) return std::nullopt;
    return longest;
}

}  // namespace

std::optional<GroupSign> group_sign(const Row& row, const PlacedGlyph& placed) {
    if (!placed.relation || !spans_rows(row, placed)) return std::nullopt;
    const InkCoverage& bitmap = placed.glyph.bitmap;
    const auto bar = bar_columns(bitmap);
    if (!bar) return std::nullopt;
    const auto inked = [&](std::int64_t column, std::int64_t row) {
        return bitmap.at(column, row) >= kFaintInk;
    };
    GroupSign sign{.top = bitmap.height, .bottom = 0, .bar_end = bar->second};
    bool started = false;
    for (; sign.end < bar->first; ++sign.end) {
        bool any = false;
        for (std::int64_t row = 0; row < bitmap.height; ++row) {
            if (!inked(sign.end, row)) continue;
            any = true;
            sign.top = std::min(sign.top, row);
            sign.bottom = std::max(sign.bottom, row + 1);
        }
        if (started && !any) break;
        started = started || any;
    }
    if (sign.top >= sign.bottom) return std::nullopt;
    return sign;
}

}  // namespace talvine::render::line
