/*
 * Keeps what has been painted in horizontal bands, and answers two questions about a new mark:
 * which tagged glyphs it paints over, and what background a glyph would stand on. The background
 * must be asked for before later paint is recorded, since the newest mark in a band counts as the
 * topmost. Both questions draw on one budget of comparisons; once it is spent, `cover` records
 * nothing more and `sight_of` answers `Hidden`.
 */
#include "pdf/page/occlusion_grid.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ranges>

#include "base/numeric.hpp"
#include "pdf/reader/device.hpp"

namespace talvine::pdf {
namespace {

constexpr double kBandHeight = 32;
constexpr std::uint64_t kMaxComparisons = 4'000'000;

// For telling glyphs of one line, in font sizes.
constexpr double kMaxMisalignment = 0.12;
constexpr double kMaxOverlap = 0.18;

/// Whether two colours are one but for rounding.
bool is_same_colour(Rgba colour, Rgba background) {
    constexpr int kMaxRounding = 2;
    return std::max({std::abs(colour.r - background.r), std::abs(colour.g - background.g),
                     std::abs(colour.b - background.b)}) <= kMaxRounding;
}

}  // namespace

bool continues(const GlyphPlace& last, const GlyphPlace& next) {
    const double gap = next.x - (last.x + last.width);
    // For a height of 10, tops and heights may differ by less than 1.2, and the gap may run from
    // -1.8 to just under 6.5. A height of zero fails, as the comparisons are strict.
    return std::abs(next.y - last.y) < kMaxMisalignment * next.height &&
           std::abs(next.height - last.height) < kMaxMisalignment * next.height &&
           gap < kMaxGlyphGap * next.height && gap >= -kMaxOverlap * next.height;
}

bool Mark::neighbours(const Mark& other) const {
    // Both orders are tried, as a line may be painted from either end.
    return place && other.place &&
           (continues(*place, *other.place) || continues(*other.place, *place));
}

OcclusionGrid::OcclusionGrid(double page_height)
    : bands_(ceil_to<std::size_t>(page_height / kBandHeight)), budget_(kMaxComparisons) {}

std::vector<std::size_t> OcclusionGrid::cover(const Mark& mark) {
    std::vector<std::size_t> covered;
    if (is_exhausted() || !mark.box.is_finite() || !mark.box.has_area()) return covered;
    for (auto [index, end] = bands_of(mark.box); index < end; ++index) {
        for (const Mark& earlier : bands_[index]) {
            if (!spend()) return covered;
            if (earlier.tag && earlier.tag != mark.tag && earlier.box.overlaps(mark.box) &&
                !earlier.neighbours(mark)) {
                covered.push_back(*earlier.tag);
            }
        }
        // Stored in each band it reaches, so a tag can come back once for every band that two
        // marks share.
        bands_[index].push_back(mark);
    }
    return covered;
}

OcclusionGrid::Sight OcclusionGrid::sight_of(const Mark& glyph, Rgba colour) {
    const Box& ink = glyph.box;
    Sight sight = Sight::Visible;
    for (auto [index, end] = bands_of(ink); index < end; ++index) {
        const double top = static_cast<double>(index) * kBandHeight;
        // A band knows nothing of paint outside it, so each slice is judged alone: ink from 20 to
        // 70 is tested as 20–32, 32–64 and 64–70.
        const Box part = ink.cut_to({ink.x0, top, ink.x1, top + kBandHeight});
        const auto background = background_under(bands_[index], part, glyph);
        if (!background) return Sight::Hidden;
        if (!stands_out(colour, *background)) {
            // Faint text may yet be read; text of the paper's own colour is not seen.
            if (!is_same_colour(colour, *background)) return Sight::Hidden;
            sight = Sight::Unseen;
        }
    }
    // An empty band spends nothing, so an exhausted budget has to be asked for here as well.
    return is_exhausted() ? Sight::Hidden : sight;
}

std::pair<std::size_t, std::size_t> OcclusionGrid::bands_of(const Box& box) const {
    return {floor_to<std::size_t>(box.y0 / kBandHeight),
            std::min(ceil_to<std::size_t>(box.y1 / kBandHeight), bands_.size())};
}

std::optional<Rgba> OcclusionGrid::background_under(const Band& band, const Box& box,
                                                    const Mark& glyph) {
    for (const Mark& mark : band | std::views::reverse) {
        if (!spend()) return std::nullopt;
        // The glyph needs a tag, as `fate_of` sees to: without one, untagged fills would compare
        // equal and be passed over.
        if (mark.tag == glyph.tag || !mark.box.overlaps(box) || mark.neighbours(glyph)) continue;
        // The topmost overlapping mark decides; if it covers the box only in part, there is no
        // single colour.
        return mark.box.contains(box) ? mark.background : std::nullopt;
    }
    return kOpaqueWhite;
}

bool OcclusionGrid::spend() {
    if (budget_ > 0) --budget_;
    return !is_exhausted();
}

}  // namespace talvine::pdf
