#include "core/parameters.hpp"

#include <algorithm>
#include <cmath>

namespace talvine {
namespace {

constexpr float kMaxAmount = 10000;
constexpr float kMinFontSize = 1;
constexpr float kMaxFontSize = 2048;
constexpr std::uint8_t kMaxPhotoInkLight = 100;

/// The desktop's size, as a share of which a smaller one is given.
float size_share(float font_size) {
    static const float desktop_size = Parameters{}.font_size;
    return std::min(1.0F, font_size / desktop_size);
}

bool amounts_in_range(const Parameters& p) {
    const std::array amounts{
        p.left_margin,
        p.right_margin,
        p.top_margin,
        p.bottom_margin,
        p.line_spacing_sigma,
        p.font_size_sigma,
        p.word_spacing_sigma,
        p.perturb_x_sigma,
        p.perturb_y_sigma,
        p.perturb_theta_sigma,
        p.strikethrough_probability,
        p.strikethrough_length_sigma,
        p.strikethrough_width_sigma,
        p.strikethrough_angle_sigma,
        p.strikethrough_width,
        p.ink_depth_sigma,
    };
    return std::ranges::all_of(amounts,
                               [](float value) { return value >= 0 && value <= kMaxAmount; }) &&
           p.strikethrough_probability <= 1;
}

bool metrics_in_range(const Parameters& p) {
    return std::isfinite(p.word_spacing) && std::isfinite(p.line_spacing) &&
           p.font_size >= kMinFontSize && p.font_size <= kMaxFontSize &&
           p.word_spacing > -0.5f * p.font_size && p.line_spacing >= p.font_size;
}

/// A line may run two word spacings into the right margin.
bool one_character_fits(const Parameters& p, float width, float height) {
    return p.left_margin + (p.right_margin - 2 * p.word_spacing) + p.font_size <= width &&
           p.top_margin + p.bottom_margin + p.line_spacing <= height;
}

}  // namespace

float size_jitter(const Parameters& parameters) {
    return parameters.font_size_sigma * size_share(parameters.font_size);
}

float font_size_sigma_for(float pixels, float font_size) {
    const float share = size_share(font_size);
    if (share == 1) return pixels;
    // At a size of a pixel or two, a spread that the settings allow could ask for more than they
    // can hold: such a hand varies as much as they can.
    return std::min(pixels / share, kMaxAmount);
}

Result<> validate_settings(const Parameters& parameters, std::uint32_t width, std::uint32_t height,
                           const ResourceLimits& limits) {
    if (parameters.preview_page > limits.max_pages) return fail("page_limit", "页数超出限制");
    if (parameters.photo_ink_light > kMaxPhotoInkLight) {
        return fail("invalid_parameter", "photo_ink_light must be 0..100");
    }
    if (parameters.photo_ink_focus) TRY(exporting::validate_gradient(*parameters.photo_ink_focus));
    if (!amounts_in_range(parameters) || !metrics_in_range(parameters)) {
        return fail("invalid_parameter", "参数超出范围");
    }
    if (width == 0 || height == 0 || std::uint64_t{width} * height > limits.max_pixels) {
        return fail("image_limit", "图片尺寸超出限制");
    }
    if (!one_character_fits(parameters, static_cast<float>(width), static_cast<float>(height))) {
        return fail("invalid_layout", "纸张无法容纳当前字号和边距");
    }
    return {};
}

}  // namespace talvine
