#include "core/export/blur.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <tuple>

#include "base/numeric.hpp"

// A page is mostly blank paper, which no blur changes. So the image is cut into tiles, and only
// those with something in reach of the kernel are worked on.

namespace talvine::exporting {
namespace {

constexpr int kTileSize = 16;

/// Red, green and blue, each times alpha, and then alpha: the four lanes of one register.
using Premultiplied = float __attribute__((vector_size(4 * sizeof(float))));

Premultiplied premultiply(Rgba pixel) {
    const float alpha = pixel.a;
    return Premultiplied{pixel.r * alpha, pixel.g * alpha, pixel.b * alpha, alpha};
}

Rgba unpremultiply(Premultiplied sum) {
    const auto alpha = round_to<std::uint8_t>(sum[3]);
    if (alpha == 0) return {};
    const Premultiplied color = sum / sum[3];
    return {round_to<std::uint8_t>(color[0]), round_to<std::uint8_t>(color[1]),
            round_to<std::uint8_t>(color[2]), alpha};
}

/// The kernel applied around `center`, to values `stride` apart.
Premultiplied convolve(const GaussianKernel& kernel, const Premultiplied* center, int stride) {
    Premultiplied sum{};
    for (int i = -kernel.radius; i <= kernel.radius; ++i) {
        sum += center[i * stride] * kernel.weights[i + kernel.radius];
    }
    return sum;
}

/// Values for the pixels of a tile and of the largest margin that a kernel can reach.
class TileBuffer {
public:
    static constexpr int kMargin = GaussianKernel::kMaxRadius;
    static constexpr int kStride = kTileSize + 2 * kMargin;

    /// (0, 0) is the tile's top-left pixel.
    Premultiplied* at(int x, int y) { return &values_[(y + kMargin) * kStride + x + kMargin]; }

private:
    Premultiplied values_[kStride * kStride];
};

struct Tile {
    std::uint32_t left;
    std::uint32_t top;
    int width;
    int height;
};

/// A coordinate at `offset` from `origin`, with the edge pixel standing for all beyond it.
std::size_t clamped(std::uint32_t origin, int offset, std::uint32_t length) {
    return std::clamp<std::int64_t>(std::int64_t{origin} + offset, 0, length - 1);
}

/// Whether a blur of this radius leaves the tile as it is.
bool is_flat(const RgbaImage& image, Tile tile, int radius) {
    const Rgba color = image.at(tile.left, tile.top);
    if (color.a == 0 && color != Rgba{}) return false;  // A blur clears invisible colours.
    const std::size_t left = clamped(tile.left, -radius, image.width);
    const std::size_t right = clamped(tile.left, tile.width - 1 + radius, image.width);
    const std::size_t top = clamped(tile.top, -radius, image.height);
    const std::size_t bottom = clamped(tile.top, tile.height - 1 + radius, image.height);
    const auto first = image.row(top).subspan(left, right - left + 1);
    if (!std::ranges::all_of(first, [&](Rgba pixel) { return pixel == color; })) return false;
    for (std::size_t y = top + 1; y <= bottom; ++y) {
        if (std::memcmp(&image.at(left, y), first.data(), first.size_bytes()) != 0) return false;
    }
    return true;
}

void load(const RgbaImage& image, Tile tile, int radius, TileBuffer& buffer) {
    for (int y = -radius; y < tile.height + radius; ++y) {
        const auto row = image.row(clamped(tile.top, y, image.height));
        for (int x = -radius; x < tile.width + radius; ++x) {
            *buffer.at(x, y) = premultiply(row[clamped(tile.left, x, image.width)]);
        }
    }
}

/// Copies the image, and has `blur_tile` rewrite each tile of the copy that a blur of at most
/// `radius` can change, from the source pixels in the buffer.
template <class BlurTile>
Result<RgbaImage> blur_tiles(const RgbaImage& image, int radius, const CancelFlag& cancel,
                             BlurTile blur_tile) {
    RgbaImage result = image;
    TileBuffer source;
    for (std::uint32_t top = 0; top < image.height; top += kTileSize) {
        TRY(check_cancelled(cancel));
        for (std::uint32_t left = 0; left < image.width; left += kTileSize) {
            const Tile tile{
                left, top, static_cast<int>(std::min<std::uint32_t>(kTileSize, image.width - left)),
                static_cast<int>(std::min<std::uint32_t>(kTileSize, image.height - top))};
            if (is_flat(image, tile, radius)) continue;
            load(image, tile, radius, source);
            blur_tile(tile, source, result);
        }
    }
    return result;
}

/// The sigma at each pixel of an image.
class SigmaField {
public:
    SigmaField(const Gradient& gradient, const RgbaImage& image) {
        // Starting from the same anchor either way round makes the rounding errors the same too.
        const auto& [from, to] = gradient;
        const bool in_order = std::tie(from.x, from.y) <= std::tie(to.x, to.y);
        const Anchor& start = in_order ? from : to;
        const Anchor& end = in_order ? to : from;
        const double last_x = image.width - 1;
        const double last_y = image.height - 1;
        start_sigma_ = start.sigma_px;
        end_sigma_ = end.sigma_px;
        start_x_ = start.x * last_x;
        start_y_ = start.y * last_y;
        dx_ = end.x * last_x - start_x_;
        dy_ = end.y * last_y - start_y_;
    }

    /// Whether both anchors fall on one position, as they can in an image one pixel wide.
    bool has_no_direction() const { return dx_ == 0 && dy_ == 0; }

    double at(double x, double y) const {
        // Scaled first, so that the squares of tiny distances do not vanish.
        const double scale = std::max(std::abs(dx_), std::abs(dy_));
        const double ux = dx_ / scale;
        const double uy = dy_ / scale;
        const double t = ((x - start_x_) * ux + (y - start_y_) * uy) / (dx_ * ux + dy_ * uy);
        if (t <= 0) return start_sigma_;
        if (t >= 1) return end_sigma_;
        return t * end_sigma_ + (1 - t) * start_sigma_;
    }

private:
    double start_sigma_;
    double end_sigma_;
    double start_x_;
    double start_y_;
    double dx_;
    double dy_;
};

/// Neighbours with other sigmas cannot share row sums, so each pixel takes its own.
Rgba blur_pixel(const GaussianKernel& kernel, const Premultiplied* center) {
    Premultiplied sum{};
    for (int i = -kernel.radius; i <= kernel.radius; ++i) {
        sum += convolve(kernel, center + i * TileBuffer::kStride, 1) *
               kernel.weights[i + kernel.radius];
    }
    return unpremultiply(sum);
}

Result<RgbaImage> gradient_blur(const RgbaImage& image, const Gradient& gradient,
                                const CancelFlag& cancel) {
    TRY(validate_gradient(gradient));
    TRY(check_cancelled(cancel));
    if (image.empty()) return image;
    const auto [low, high] = std::minmax(gradient.from.sigma_px, gradient.to.sigma_px);
    const SigmaField field(gradient, image);
    if (low == high || field.has_no_direction())
        return gaussian_blur(image, (low + high) / 2, cancel);

    double kernel_sigma = high;
    GaussianKernel kernel = gaussian_kernel(high);
    // Rounding may lift a sigma between the anchors a hair above both, and so its radius by one.
    const int radius = std::min(kernel.radius + 1, GaussianKernel::kMaxRadius);
    return blur_tiles(image, radius, cancel, [&](Tile tile, TileBuffer& source, RgbaImage& result) {
        for (int y = 0; y < tile.height; ++y) {
            for (int x = 0; x < tile.width; ++x) {
                const double sigma = field.at(tile.left + x, tile.top + y);
                if (sigma == 0) continue;
                if (sigma != kernel_sigma) kernel = gaussian_kernel(sigma);
                kernel_sigma = sigma;
                result.at(tile.left + x, tile.top + y) = blur_pixel(kernel, source.at(x, y));
            }
        }
    });
}

}  // namespace

GaussianKernel gaussian_kernel(double sigma) {
    GaussianKernel kernel{.radius =
                              std::clamp(ceil_to<int>(3 * sigma), 0, GaussianKernel::kMaxRadius)};
    const auto weights = std::span(kernel.weights).first(2 * kernel.radius + 1);
    weights[kernel.radius] = 1;
    for (int i = 1; i <= kernel.radius; ++i) {
        const double distance = i / sigma;
        weights[kernel.radius - i] = weights[kernel.radius + i] =
            static_cast<float>(std::exp(-0.5 * (distance * distance)));
    }
    const float sum = std::accumulate(weights.begin(), weights.end(), 0.0f);
    for (float& weight : weights)
        weight /= sum;
    return kernel;
}

Result<RgbaImage> gaussian_blur(const RgbaImage& image, double sigma, const CancelFlag& cancel) {
    TRY(validate_blur_sigma(sigma));
    TRY(check_cancelled(cancel));
    if (sigma == 0) return image;
    const GaussianKernel kernel = gaussian_kernel(sigma);
    TileBuffer rows;
    return blur_tiles(
        image, kernel.radius, cancel, [&](Tile tile, TileBuffer& source, RgbaImage& result) {
            for (int y = -kernel.radius; y < tile.height + kernel.radius; ++y) {
                for (int x = 0; x < tile.width; ++x)
                    *rows.at(x, y) = convolve(kernel, source.at(x, y), 1);
            }
            for (int y = 0; y < tile.height; ++y) {
                for (int x = 0; x < tile.width; ++x) {
                    result.at(tile.left + x, tile.top + y) =
                        unpremultiply(convolve(kernel, rows.at(x, y), TileBuffer::kStride));
                }
            }
        });
}

Result<RgbaImage> blur_export(const ExportBlur& blur, const RgbaImage& image,
                              const CancelFlag& cancel) {
    if (const auto* gradient = std::get_if<Gradient>(&blur))
        return gradient_blur(image, *gradient, cancel);
    return gaussian_blur(image, std::get<UniformBlur>(blur).sigma_px, cancel);
}

}  // namespace talvine::exporting
