/*
 * Turns the printed walls of the paper into a list of writable spans, in the order of the walls,
 * and answers where a pen may stand among them. `of` builds the list once and the lookups scan it
 * from the front. If the layout does not write into squares the list stays empty, so `from` and
 * `holding` give none and `inside` gives 0.
 */
#include "core/render/grid_squares.hpp"

#include <algorithm>
#include <limits>

#include "core/render/ink/paper_page.hpp"

namespace talvine::render {
namespace {

/// Of a pixel, so that a pen that stands a rounding short of a square's inside still starts there.
constexpr float kTolerance = 0.5f;

}  // namespace

bool GridSquares::apply_to(const Parameters& config) {
    // A picture for paper, or a layout of fixed cells, has no squares to write in.
    return config.grid_layout && !config.monospaced && config.paper_pattern == PaperPattern::grid &&
           config.width;
}

GridSquares GridSquares::of(const Parameters& paper, const Parameters& config) {
    GridSquares squares;
    if (!apply_to(config)) return squares;
    const ink::GridWalls walls = ink::grid_walls(*config.width, paper);
    squares.stroke_ = static_cast<float>(walls.stroke);
    for (std::size_t wall = 1; wall < walls.columns.size(); ++wall) {
        const auto start = static_cast<float>(walls.columns[wall - 1] + walls.stroke);
        const auto end = static_cast<float>(walls.columns[wall]);
        // A gap no wider than its wall leaves nothing to write in and gets no square.
        if (start < end) squares.squares_.push_back({start, end});
    }
    return squares;
}

std::optional<GridSquares::Span> GridSquares::from(float x, float width) const {
    const auto first = std::ranges::find_if(
        squares_, [&](const Span& square) { return square.start >= x - kTolerance; });
    if (first == squares_.end()) return std::nullopt;
    auto last = first;
    // Walls between the squares count as room: with insides 2..20 and 22..40, ink 30 wide takes
    // 2..40. At the last square the span may stay narrower than `width`.
    while (last->end - first->start < width && last + 1 != squares_.end())
        ++last;
    return Span{first->start, last->end};
}

float GridSquares::inside() const {
    float narrowest = std::numeric_limits<float>::infinity();
    for (const Span& square : squares_)
        narrowest = std::min(narrowest, square.end - square.start);
    return squares_.empty() ? 0 : narrowest;
}

std::optional<GridSquares::Span> GridSquares::holding(float x) const {
    const auto square =
        std::ranges::find_if(squares_, [&](const Span& square) { return x < square.end; });
    // With a wall 2 wide and an inside from 22, x = 20 still belongs to that square.
    if (square == squares_.end() || x < square->start - stroke_) return std::nullopt;
    return *square;
}

}  // namespace talvine::render
