#pragma once

#include <cstdint>
#include <optional>

#include "core/imaging/paper/sheet.hpp"

namespace talvine::imaging {

/// The vertical rule in colour that many ruled sheets print near their left edge, and after which
/// a student starts every line. In working pixels: x = `x` + `slope` × (y − `row`).
struct MarginLine {
    float x = 0;
    float row = 0;
    float slope = 0;

    float x_at(float y) const { return x + slope * (y - row); }
};

/// Looks for the rule in the first part of the ruled lines, which run from working column
/// `lines_left` to `lines_right`, `spacing` working pixels apart, along most of the working rows
/// from `top` to `bottom`. Grey rules, writing, the sheet's own edges and the lines of a grid do
/// not count.
std::optional<MarginLine> find_margin_line(const Sheet& sheet, float lines_left, float lines_right,
                                           float top, float bottom, float spacing);

/// How far after the rule, in pixels of lines `spacing` apart, a student starts to write.
std::uint32_t indent_after_margin_line(std::uint32_t spacing);

}  // namespace talvine::imaging
