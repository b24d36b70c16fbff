/*
 * Computes the relative width change along a stroke by easing between four knots, over an attack,
 * a drift and a release.
 */
#include "core/render/glyph/pen/pressure.hpp"

namespace talvine::render::glyph::pen {
namespace {

constexpr float kReleaseStart = 0.76F;

// The slope is zero at both ends, so the width changes without a kink where two phases meet.
float smoothstep(float from, float to, float progress) {
    return from + (to - from) * progress * progress * (3 - 2 * progress);
}

}  // namespace

// With `late` in -1..1 the attack ends between 0.12 and 0.24, before the release starts.
PressureProfile::PressureProfile(float early, float late)
    : knots_{0.035F * early, kPeak * early, 0.13F * late, 0.035F * late},
      attack_end_(0.18F + 0.06F * late) {}

float PressureProfile::at(float position) const {
    if (position < attack_end_) return smoothstep(knots_[0], knots_[1], position / attack_end_);
    if (position < kReleaseStart) {
        return smoothstep(knots_[1], knots_[2],
                          (position - attack_end_) / (kReleaseStart - attack_end_));
    }
    return smoothstep(knots_[2], knots_[3], (position - kReleaseStart) / (1 - kReleaseStart));
}

}  // namespace talvine::render::glyph::pen
