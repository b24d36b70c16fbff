#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/imaging/image.hpp"
#include "pdf/geometry.hpp"

namespace talvine::pdf {

/// Where a glyph stands on its line, in pixels: its pen from `x` on by `width`, and the top and
/// the height of its em box.
struct GlyphPlace {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

/// The widest gap from one glyph to the next of its line, in font sizes: a word space.
inline constexpr double kMaxGlyphGap = 0.65;

/// Whether a glyph at `next` goes on the line of one at `last`, as the next letter of a word or
/// the next word does, however closely kerning sets it.
bool continues(const GlyphPlace& last, const GlyphPlace& next);

/// Something painted on the page, in pixels.
struct Mark {
    Box box;
    /// For a glyph, the index of the tagged operation that showed it.
    std::optional<std::size_t> tag{};
    /// The colour, when the whole box is filled opaquely with one.
    std::optional<Rgba> background{};
    /// For a glyph. Glyphs of one line do not hide one another where their ink meets, as a
    /// kerned "f" reaches over the letter before it: the line is lifted off whole or not at all.
    std::optional<GlyphPlace> place{};

    /// Whether the two are glyphs next to each other on one line.
    [[nodiscard]] bool neighbours(const Mark& other) const;
};

/// What has been painted so far, in horizontal bands so that only nearby marks are compared. The
/// number of comparisons is limited: beyond it nothing is recorded and no text is visible.
class OcclusionGrid {
public:
    explicit OcclusionGrid(double page_height);

    /// Records a mark, and gives the tags of the other text that it overlaps.
    std::vector<std::size_t> cover(const Mark& mark);

    /// How a glyph would stand: on a plain background that clearly differs from its colour, on
    /// one of its own colour, where it is not seen anyway, or over something else or faintly.
    enum class Sight { Visible, Unseen, Hidden };
    Sight sight_of(const Mark& glyph, Rgba colour);

    [[nodiscard]] bool is_exhausted() const { return budget_ == 0; }

private:
    using Band = std::vector<Mark>;

    /// The indices of the bands that a box reaches, as a half-open range.
    [[nodiscard]] std::pair<std::size_t, std::size_t> bands_of(const Box& box) const;
    /// The colour under all of `box`; nothing when there is no single one.
    std::optional<Rgba> background_under(const Band& band, const Box& box, const Mark& glyph);
    /// Takes one comparison from the budget; false once that is spent.
    bool spend();

    std::vector<Band> bands_;
    std::uint64_t budget_;
};

}  // namespace talvine::pdf
