#include "support/ruled_sheet.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "base/numeric.hpp"

namespace talvine::test {
namespace {

constexpr float kPaperLevel = 240;
constexpr float kLineContrast = 110;

float radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180;
}

/// How much of pixel (x, y) a line covers, 0..1.
float line_cover(const RuledSheet& sheet, float x, float y) {
    const float top = sheet.line_y(0, x);
    const int index =
        std::clamp(round_to<int>((y - top) / (sheet.line_y(1, x) - top)), 0, sheet.line_count - 1);
    const float angle = radians(sheet.skew_degrees);
    const float along =
        (x - sheet.width / 2.0f) * std::cos(angle) + (y - sheet.height / 2.0f) * std::sin(angle);
    const float half_length =
        sheet.width / 2.0f - sheet.side_margin + sheet.flare * index / (sheet.line_count - 1);
    if (std::abs(along) > half_length) return 0;
    return std::clamp(sheet.line_width / 2 - std::abs(y - sheet.line_y(index, x)), 0.0f, 1.0f);
}

}  // namespace

float RuledSheet::line_y(int index, float x) const {
    const float angle = radians(skew_degrees);
    const float from_middle = x - width / 2.0f;
    const float sag = bow * std::pow(2 * from_middle / width, 2.0f);
    return first_line + index * spacing / std::cos(angle) + from_middle * std::tan(angle) + sag;
}

RgbaImage RuledSheet::draw() const {
    std::minstd_rand random;
    RgbaImage image(width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const float light = kPaperLevel - shadow * (x + y) / (width + height);
            const int grain = static_cast<int>(random() % (2 * noise + 1)) - noise;
            const auto level =
                round_to<std::uint8_t>(light - kLineContrast * line_cover(*this, x, y) + grain);
            image.at(x, y) = {level, level, level, 255};
        }
    }
    return image;
}

}  // namespace talvine::test
