#include "desk/models/png_blur.hpp"

#include <array>

#include "desk/models/json_reading.hpp"
#include "desk/models/number_text.hpp"

namespace talvine::desk {
namespace {

constexpr std::array<const char*, 3> kModeNames = {"off", "uniform", "gradient"};

std::optional<double> numberUpTo(const json::Ordered& object, std::string_view key, double limit) {
    const auto value = json::as_f64(json::member(object, key));
    return value && *value >= 0 && *value <= limit ? value : std::nullopt;
}

}  // namespace

std::optional<BlurAnchor> BlurAnchor::parse(const json::Ordered& value) {
    const auto x = numberUpTo(value, "x", 1);
    const auto y = numberUpTo(value, "y", 1);
    const auto sigma = numberUpTo(value, "sigma_px", kMaxBlurSigma);
    if (!x || !y || !sigma) return std::nullopt;
    return BlurAnchor{*x, *y, *sigma};
}

json::Ordered BlurAnchor::toJson() const {
    return {{"x", x}, {"y", y}, {"sigma_px", sigmaPx}};
}

PngBlur PngBlur::restore(const json::Ordered& value) {
    PngBlur blur;
    const auto mode = json::as_string(json::member(value, "mode"));
    for (std::size_t index = 0; index < kModeNames.size(); ++index) {
        if (mode == kModeNames[index]) blur.mode = static_cast<PngBlurMode>(index);
    }
    blur.uniform = numberUpTo(value, "uniform", kMaxBlurSigma).value_or(blur.uniform);
    blur.from = BlurAnchor::parse(json::member(value, "from")).value_or(blur.from);
    blur.to = BlurAnchor::parse(json::member(value, "to")).value_or(blur.to);
    return blur;
}

json::Ordered PngBlur::toJson() const {
    return {{"mode", kModeNames[static_cast<std::size_t>(mode)]},
            {"uniform", uniform},
            {"from", from.toJson()},
            {"to", to.toJson()}};
}

Fields PngBlur::fields() const {
    if (mode == PngBlurMode::uniform) return {{"export_blur_px", realText(uniform)}};
    if (mode == PngBlurMode::off) return {};
    const json::Ordered gradient = {{"from", from.toJson()}, {"to", to.toJson()}};
    return {{"export_blur_gradient", toQString(json::dump(gradient))}};
}

bool PngBlur::takesEffect() const {
    if (mode == PngBlurMode::uniform) return uniform > 0;
    return mode == PngBlurMode::gradient && (from.sigmaPx > 0 || to.sigmaPx > 0);
}

bool PngBlur::anchorsCoincide() const {
    return mode == PngBlurMode::gradient && from.x == to.x && from.y == to.y;
}

}  // namespace talvine::desk
