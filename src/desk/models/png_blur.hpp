#pragma once

#include <optional>

#include "base/json/fwd.hpp"
#include "desk/models/ordered_map.hpp"

namespace talvine::desk {

enum class PngBlurMode { off, uniform, gradient };

/// The strongest blur, in pixels.
inline constexpr double kMaxBlurSigma = 2;

/// One end of a blur gradient. The position is a fraction of the page, from its top left corner.
struct BlurAnchor {
    double x = 0;
    double y = 0;
    double sigmaPx = 0;

    /// Takes an anchor whole or not at all.
    static std::optional<BlurAnchor> parse(const json::Ordered& value);
    json::Ordered toJson() const;

    bool operator==(const BlurAnchor&) const = default;
};

/// How the engine softens finished PNG pages. Every mode's values survive a change of mode.
struct PngBlur {
    PngBlurMode mode = PngBlurMode::off;
    double uniform = 0.6;
    BlurAnchor from{0.5, 0.0, 1.2};
    BlurAnchor to{0.5, 1.0, 0.0};

    /// Every malformed part takes its default.
    static PngBlur restore(const json::Ordered& value);
    json::Ordered toJson() const;

    /// The engine's form field for this blur; none when it is off.
    Fields fields() const;

    /// Whether the blur changes the page at all.
    bool takesEffect() const;

    /// Whether this is a gradient without a direction, which the engine cannot draw.
    bool anchorsCoincide() const;

    bool operator==(const PngBlur&) const = default;
};

}  // namespace talvine::desk
