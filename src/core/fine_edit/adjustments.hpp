#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fwd.hpp"

namespace talvine {

/// A vertical fade: two stops of {percent of the glyph's height from its top, opacity percent}.
using OpacityRamp = std::array<std::array<std::uint8_t, 2>, 2>;

/// The first eight entries, row by row, of a 3 × 3 projective matrix whose last entry is 1.
using Warp = std::array<double, 8>;

/// A user's change to one drawn glyph.
struct Adjustment {
    std::uint32_t id = 0;
    /// Page pixels, right and down.
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    /// Percent of the drawn size.
    std::uint8_t scale = 100;
    /// Degrees, clockwise.
    std::int8_t angle = 0;
    /// Percent, on top of the ink's own opacity.
    std::uint8_t opacity = 100;
    std::optional<OpacityRamp> opacity_ramp;
    /// Red, green and blue; the ink keeps its alpha.
    std::optional<std::array<std::uint8_t, 3>> color;
    /// Tenths, added to the job's `ink_thickness` and `ink_softness`.
    std::int8_t thickness = 0;
    std::int8_t softness = 0;
    std::optional<Warp> warp;

    bool is_valid() const;
    bool operator==(const Adjustment&) const = default;
};

/// The fine edits of a job, bound to the layout on which they were made.
struct Adjustments {
    /// The fine layout key: 64 hexadecimal digits.
    std::string key;
    /// Of several entries with one id, the last counts.
    std::vector<Adjustment> glyphs;

    bool is_valid() const;
    bool operator==(const Adjustments&) const = default;
};

json::Record<Adjustment> describe(json::Tag<Adjustment>);
json::Record<Adjustments> describe(json::Tag<Adjustments>);

namespace fine_edit {

/// Reads the form field `fine_edits`, checking types but not ranges; none if it is malformed.
std::optional<Adjustments> parse_adjustments_json(std::string_view text);

}  // namespace fine_edit
}  // namespace talvine
