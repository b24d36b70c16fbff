#pragma once

#include <array>

#include "base/cancel.hpp"
#include "base/result.hpp"
#include "core/export/blur_settings.hpp"
#include "core/imaging/image.hpp"

namespace talvine::exporting {

/// The first 2 × `radius` + 1 weights are symmetric and sum to 1.
struct GaussianKernel {
    static constexpr int kMaxRadius = 6;

    int radius = 0;
    std::array<float, 2 * kMaxRadius + 1> weights{};
};

/// `sigma` is 0..2.
GaussianKernel gaussian_kernel(double sigma);

/// Blurs evenly. Colour is weighted by alpha, so transparent pixels do not bleed.
Result<RgbaImage> gaussian_blur(const RgbaImage& image, double sigma, const CancelFlag& cancel);

/// Blurs a finished page, evenly or along a gradient.
Result<RgbaImage> blur_export(const ExportBlur& blur, const RgbaImage& image,
                              const CancelFlag& cancel);

}  // namespace talvine::exporting
