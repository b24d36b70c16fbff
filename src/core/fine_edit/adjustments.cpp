/*
 * Holds the range checks for fine edits, which parsing leaves out. Nothing is clamped here: one
 * value out of range makes the whole set invalid.
 */
#include "core/fine_edit/adjustments.hpp"

#include <algorithm>

#include "base/unicode.hpp"

namespace talvine {
namespace {

constexpr std::size_t kKeyLength = 64;
constexpr std::size_t kMaxGlyphs = 10'000;

constexpr double kMaxShift = 65535;
constexpr double kMaxAngle = 45;
// In tenths: 20 is a change of 2 once `adjusted_look` has divided by 10.
constexpr double kMaxSpreadTenths = 20;
constexpr double kMaxWarpEntry = 65535;
constexpr std::uint8_t kMinScale = 50;
constexpr std::uint8_t kMaxScale = 200;

/// NaN is not.
bool within(double value, double magnitude) {
    return value >= -magnitude && value <= magnitude;
}

bool is_valid_ramp(const OpacityRamp& ramp) {
    const auto [start, start_opacity] = ramp.front();
    const auto [end, end_opacity] = ramp.back();
    // The strict order keeps `row_opacity` from dividing by zero, and also bounds `start`, which
    // needs no check of its own against 100.
    return start < end && std::max({end, start_opacity, end_opacity}) <= 100;
}

bool is_valid_warp(const Warp& warp) {
    return std::ranges::all_of(warp, [](double entry) { return within(entry, kMaxWarpEntry); });
}

}  // namespace

bool Adjustment::is_valid() const {
    return within(dx, kMaxShift) && within(dy, kMaxShift) && scale >= kMinScale &&
           scale <= kMaxScale && within(angle, kMaxAngle) && opacity <= 100 &&
           (!opacity_ramp || is_valid_ramp(*opacity_ramp)) && within(thickness, kMaxSpreadTenths) &&
           within(softness, kMaxSpreadTenths) && (!warp || is_valid_warp(*warp));
}

bool Adjustments::is_valid() const {
    // Tests only the form of the key, not whether it belongs to the text; repeated ids pass.
    return key.size() == kKeyLength && std::ranges::all_of(key, is_ascii_hex_digit) &&
           glyphs.size() <= kMaxGlyphs && std::ranges::all_of(glyphs, &Adjustment::is_valid);
}

}  // namespace talvine
