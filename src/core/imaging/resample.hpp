#pragma once

#include <cstdint>

#include "core/imaging/image.hpp"

namespace talvine::imaging {

/// How source pixels are weighted. Each filter widens by the factor by which the image shrinks.
enum class Filter {
    Lanczos3,
    Triangle,  ///< Linear interpolation.
    Area,      ///< The mean of the source area that an output pixel covers.
};

/// Resamples to the given size, all channels alike. An equal size gives an exact copy, and an
/// empty source a blank image.
GrayImage resize(const GrayImage& image, std::uint32_t width, std::uint32_t height, Filter filter);
RgbaImage resize(const RgbaImage& image, std::uint32_t width, std::uint32_t height, Filter filter);

/// A separable Gaussian blur of any positive sigma.
GrayImage gaussian_blur(const GrayImage& image, float sigma);

}  // namespace talvine::imaging
