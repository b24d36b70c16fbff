#pragma once

#include <array>

namespace talvine::render::glyph::pen {

/// How the pressure of a hand changes over one stroke: it builds up, drifts and eases off.
class PressureProfile {
public:
    /// The largest magnitude of `at`.
    static constexpr float kPeak = 0.14F;

    /// How hard the first and the second half of the stroke are pressed, each in -1..1.
    PressureProfile(float early, float late);

    /// The relative change of width at `position`, from 0 at the start to 1 at the end.
    float at(float position) const;

private:
    std::array<float, 4> knots_;
    float attack_end_;
};

}  // namespace talvine::render::glyph::pen
