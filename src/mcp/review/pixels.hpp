#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "base/cancel.hpp"
#include "mcp/paper/edge_profile.hpp"
#include "mcp/review/geometry.hpp"

/// The two ways in which a page is told from its paper: by any visible change of colour, and by a
/// drop in lightness.
namespace talvine::mcp::review {

/// The least difference, on either scale, that counts as ink.
inline constexpr int kVisibleDelta = 8;

/// The largest difference of a colour channel, with both pixels shown over white.
inline int max_visible_delta(Rgba a, Rgba b) {
    if (a == b) return 0;
    const auto delta = [&](std::uint8_t Rgba::*channel) {
        using paper::focus::over_white;
        return std::abs(over_white(a.*channel, a.a) - over_white(b.*channel, b.a));
    };
    return std::max({delta(&Rgba::r), delta(&Rgba::g), delta(&Rgba::b)});
}

/// What a check looks at. The two images have one size, and `page` is shown on its paper.
struct Inspection {
    const engine::PageLayout& layout;
    const RgbaImage& paper;
    const RgbaImage& page;
    const CancelFlag& cancel;

    CanvasSize size() const { return size_of(paper); }

    bool is_changed(std::uint32_t x, std::uint32_t y) const {
        return max_visible_delta(page.at(x, y), paper.at(x, y)) >= kVisibleDelta;
    }
    /// How much darker the page is than the paper; negative where it is lighter.
    int luma_drop(std::uint32_t x, std::uint32_t y) const {
        using paper::focus::lightness_over_white;
        return lightness_over_white(paper.at(x, y)) - lightness_over_white(page.at(x, y));
    }
};

/// The index of a percentile among `count` sorted values, of which there must be one.
std::uint64_t nearest_rank(std::uint64_t percent, std::uint64_t count);

/// Gives percentiles of many lightness drops without sorting them.
class DropHistogram {
public:
    /// `drop` is 0..255.
    void add(int drop) {
        ++bins_[static_cast<std::size_t>(drop)];
        ++count_;
    }
    std::uint64_t count() const { return count_; }
    std::optional<int> percentile(std::uint64_t percent) const;

private:
    std::array<std::uint64_t, 256> bins_{};
    std::uint64_t count_ = 0;
};

}  // namespace talvine::mcp::review
