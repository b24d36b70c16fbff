#pragma once

#include <cstdint>

namespace talvine::desk {

/// How the engine's ink layer is coloured and shaped when a page is shown.
struct InkLook {
    std::uint32_t color = 0xFF000000;  ///< ARGB.
    int opacity = 100;                 ///< Percent.
    double softness = 0;               ///< 0 to 2, in tenths: write k / 10.0, not k * 0.1.
    double thickness = 0;              ///< -2 to 2, likewise.

    bool operator==(const InkLook&) const = default;
};

}  // namespace talvine::desk
