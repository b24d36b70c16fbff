#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/parameters.hpp"

namespace talvine::render {

/// The squares of grid paper, where each character of the grid stands alone in the middle of its
/// own square, as on a manuscript sheet, and a Latin run starts at a square's wall.
class GridSquares {
public:
    /// The columns that squares leave for writing, inside their walls; `end` is the next wall.
    struct Span {
        float start;
        float end;
    };

    /// None unless the sheet is printed with a grid and the layout writes into it: `paper` is the
    /// sheet as printed, `config` the layout.
    static GridSquares of(const Parameters& paper, const Parameters& config);
    /// Whether the layout writes into the squares of its paper.
    static bool apply_to(const Parameters& config);

    bool empty() const { return squares_.empty(); }

    /// The squares that ink `width` wide takes, from the first whose inside starts at or after the
    /// pen `x`: one, or as many side by side as it needs, up to the last. None past the last.
    std::optional<Span> from(float x, float width) const;
    /// The square whose inside, or the wall before it, holds `x`; none outside the grid.
    std::optional<Span> holding(float x) const;
    /// Where the pen goes after a span: inside the wall that ends it.
    float after(const Span& span) const { return span.end + stroke_; }
    /// From one square to the next; none without two squares.
    float pitch() const { return squares_.size() < 2 ? 0 : squares_[1].start - squares_[0].start; }
    /// The width inside the walls of the narrowest square, which rounding may make a pixel
    /// narrower than the others.
    float inside() const;

private:
    std::vector<Span> squares_;
    float stroke_ = 0;
};

}  // namespace talvine::render
