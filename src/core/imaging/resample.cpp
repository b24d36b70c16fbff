/*
 * Resizes and blurs 8-bit images by separable convolution. For each axis a table is worked out
 * first, saying which source pixels make up an output pixel and with what weights; one shared pass
 * then applies both tables. The resize filters differ only in weight function and reach, and a
 * blur is the same pass with equal source and target lengths. Empty images are turned away before
 * any table is made, since a table needs at least one source pixel.
 */
#include "core/imaging/resample.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "base/numeric.hpp"

namespace talvine::imaging {
namespace {

constexpr float kLanczosWindow = 3;
/// A Gaussian is cut off this many sigmas from its centre.
constexpr float kGaussianReach = 3;

/// The source pixels that make up one output pixel along an axis; the weights sum to 1.
struct Taps {
    std::size_t first = 0;
    std::vector<float> weights;
};

/// `weight` takes the distance, in source pixels, from an output pixel's centre, and is 0 beyond
/// `reach`. At the borders the weights that remain are scaled up.
template <class Weight>
std::vector<Taps> make_taps(std::uint32_t source, std::uint32_t target, double reach,
                            Weight weight) {
    const double ratio = static_cast<double>(source) / target;
    std::vector<Taps> all(target);
    for (std::uint32_t out = 0; out < target; ++out) {
        // Pixel centres lie at half coordinates. With 4 source and 2 target pixels under Triangle,
        // `ratio` is 2 and output pixel 1 is centred at 3; its reach of 2 spans 1..5, which the
        // border cuts to source pixels 1, 2 and 3.
        const double center = (out + 0.5) * ratio;
        const auto first = std::min(floor_to<std::uint32_t>(center - reach), source - 1);
        // The lower bound `first + 1` leaves at least one tap even for a very small reach.
        const auto end = std::clamp(ceil_to<std::uint32_t>(center + reach), first + 1, source);
        Taps& taps = all[out];
        taps.first = first;
        taps.weights.reserve(end - first);
        float sum = 0;
        for (std::uint32_t i = first; i < end; ++i) {
            sum += taps.weights.emplace_back(weight(static_cast<float>(i + 0.5 - center)));
        }
        // In the example above, 0.25, 0.75 and 0.75 become 1/7, 3/7 and 3/7. Without this step,
        // pixels whose taps are cut off at a border would come out darker.
        for (float& value : taps.weights)
            value /= sum;
    }
    return all;
}

// Zero is taken apart because the quotient would be 0/0 there.
float sinc(float x) {
    const float angle = x * std::numbers::pi_v<float>;
    return x == 0 ? 1 : std::sin(angle) / angle;
}

std::vector<Taps> filter_taps(std::uint32_t source, std::uint32_t target, Filter filter) {
    const float ratio = static_cast<float>(source) / static_cast<float>(target);
    // Stays 1 when enlarging, so that the filter still spans neighbouring source pixels.
    const float widening = std::max(ratio, 1.0f);
    if (filter == Filter::Lanczos3) {
        return make_taps(source, target, kLanczosWindow * widening, [&](float distance) {
            const float x = distance / widening;
            return std::abs(x) < kLanczosWindow ? sinc(x) * sinc(x / kLanczosWindow) : 0;
        });
    }
    if (filter == Filter::Triangle) {
        return make_taps(source, target, widening, [&](float distance) {
            return std::max(1 - std::abs(distance) / widening, 0.0f);
        });
    }
    // The weight is the overlap of a source pixel with the output pixel's span. From 3 pixels to
    // 2, `half` is 0.75 and the first output pixel overlaps 1 and 0.5 source pixels, giving
    // weights 2/3 and 1/3.
    const float half = ratio / 2;
    return make_taps(source, target, half, [&](float distance) {
        return std::max(std::min(distance + 0.5f, half) - std::max(distance - 0.5f, -half), 0.0f);
    });
}

/// Vertically, then horizontally, one output row at a time and without rounding in between.
template <class Pixel>
Image<Pixel> convolve(const Image<Pixel>& image, const std::vector<Taps>& columns,
                      const std::vector<Taps>& rows) {
    constexpr std::size_t kChannels = sizeof(Pixel);
    Image<Pixel> result(static_cast<std::uint32_t>(columns.size()),
                        static_cast<std::uint32_t>(rows.size()));
    const std::size_t stride = image.width * kChannels;
    // One row at source width, already blended vertically; the horizontal taps read from it.
    std::vector<float> line(stride);
    std::uint8_t* out = result.bytes().data();
    for (const Taps& row : rows) {
        std::ranges::fill(line, 0.0f);
        const std::uint8_t* source = image.bytes().data() + row.first * stride;
        for (const float weight : row.weights) {
            for (std::size_t i = 0; i < stride; ++i)
                line[i] += weight * source[i];
            source += stride;
        }
        for (const Taps& column : columns) {
            std::array<float, kChannels> sums{};
            const float* samples = line.data() + column.first * kChannels;
            for (const float weight : column.weights) {
                for (float& sum : sums)
                    sum += weight * *samples++;
            }
            // Lanczos has negative weights, so a sum can lie outside 0..255 before it is rounded.
            for (const float sum : sums)
                *out++ = round_to<std::uint8_t>(sum);
        }
    }
    return result;
}

template <class Pixel>
Image<Pixel> resize_image(const Image<Pixel>& image, std::uint32_t width, std::uint32_t height,
                          Filter filter) {
    // A zero target size must stop here, as `make_taps` divides by it.
    if (image.empty() || width == 0 || height == 0) return Image<Pixel>(width, height);
    if (width == image.width && height == image.height) return image;
    return convolve(image, filter_taps(image.width, width, filter),
                    filter_taps(image.height, height, filter));
}

}  // namespace

GrayImage resize(const GrayImage& image, std::uint32_t width, std::uint32_t height, Filter filter) {
    return resize_image(image, width, height, filter);
}

RgbaImage resize(const RgbaImage& image, std::uint32_t width, std::uint32_t height, Filter filter) {
    return resize_image(image, width, height, filter);
}

GrayImage gaussian_blur(const GrayImage& image, float sigma) {
    if (image.empty()) return image;
    // At sigma 1 an inner pixel gets seven taps, at distances -3..3. The Gaussian needs no scale
    // factor, because `make_taps` normalises; sigma must not be 0, which would divide by zero.
    const auto taps = [&](std::uint32_t length) {
        return make_taps(length, length, kGaussianReach * sigma, [&](float distance) {
            return std::exp(-distance * distance / (2 * sigma * sigma));
        });
    };
    return convolve(image, taps(image.width), taps(image.height));
}

}  // namespace talvine::imaging
