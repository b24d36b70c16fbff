#pragma once

#include <cstdint>
#include <string_view>

#include "base/cancel.hpp"
#include "base/result.hpp"
#include "core/imaging/image.hpp"

namespace talvine::imaging {

/// The pencil in which illustrations are drawn unless they take the pen's colour.
inline constexpr Rgba kSketchColor{20, 20, 25, 255};

/// The size factor (0.1..7) that an alt text such as "插图 3|50%" asks for; 1 without a hint.
float parse_illustration_scale(std::string_view alt_text);

/// Scales a picture by `factor` from its natural size, never beyond the available area.
RgbaImage prepare_illustration_image(const RgbaImage& image, std::uint32_t available_width,
                                     std::uint32_t available_height, float factor);

/// Redraws a picture as a wobbling pencil outline: `kSketchColor` with the strokes in alpha.
Result<RgbaImage> sketch_illustration(const RgbaImage& image, std::uint64_t seed,
                                      const CancelFlag& cancel);

}  // namespace talvine::imaging
