/*
 * Paints a sheet of ruled paper pixel by pixel, working backwards from the finished image. For
 * each pixel, `draw` finds the point of the flat sheet that shows there, asks how much of it the
 * ruled lines and the margin line cover, and blends their colours over the paper before light and
 * grain are added. `line_y`, `margin_line_x` and `on_paper` hold the flat geometry, and `seen_at`
 * and `flat_point` use the same projective map as `draw`, so the positions that they report agree
 * with the painted ones.
 */
#include "support/ruled_sheet.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "base/numeric.hpp"

namespace talvine::test {
namespace {

// Grey sheets alone use these two levels: their lines come out at 240 - 110 = 130.
constexpr float kPaperLevel = 240;
constexpr float kLineContrast = 110;

/// What the lines, the margin line, the paper and the desk look like in colour, at full light.
constexpr std::array<float, 3> kCream{246, 238, 215};
constexpr std::array<float, 3> kBlue{95, 135, 205};
constexpr std::array<float, 3> kRed{215, 75, 80};
constexpr std::array<float, 3> kDesk{62, 54, 48};
constexpr float kGreyDesk = 60;

float radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180;
}

/// How much of pixel (x, y) a line covers, 0..1.
float line_cover(const RuledSheet& sheet, float x, float y) {
    const float top = sheet.line_y(0, x);
    const int index =
        std::clamp(round_to<int>((y - top) / (sheet.line_y(1, x) - top)), 0, sheet.line_count - 1);
    const float angle = radians(sheet.skew_degrees);
    // Measured along the turned line from the middle of the sheet, so that the ends of skewed
    // lines stay square to the lines.
    const float along =
        (x - sheet.width / 2.0f) * std::cos(angle) + (y - sheet.height / 2.0f) * std::sin(angle);
    // The flare grows evenly from nothing on the first line to its full amount on the last.
    const float half_length =
        sheet.width / 2.0f - sheet.side_margin + sheet.flare * index / (sheet.line_count - 1);
    if (std::abs(along) > half_length) return 0;
    return std::clamp(sheet.line_width / 2 - std::abs(y - sheet.line_y(index, x)), 0.0f, 1.0f);
}

float margin_cover(const RuledSheet& sheet, float x, float y) {
    if (sheet.margin_line == 0) return 0;
    // The cosine turns the horizontal distance into the distance square to the line, which keeps
    // its thickness the same at any skew.
    const float across = (x - sheet.margin_line_x(y)) * std::cos(radians(sheet.skew_degrees));
    return std::clamp(sheet.line_width / 2 - std::abs(across), 0.0f, 1.0f);
}

/// The map that takes the unit square onto the corners of the photographed image, as rows of
/// a 3 × 3 matrix.
using Matrix = std::array<std::array<double, 3>, 3>;

// Solves for the projective map from its four corner pairs; the bottom corners stay fixed and only
// the top ones move. On a 1400 × 1900 sheet with `pull_in` 100 and no drop, g is 0 and k is -1/7,
// so a point halfway down is seen at y = 877 instead of 950: the far half looks shorter.
Matrix square_to_image(const RuledSheet& sheet) {
    const double w = sheet.width;
    const double h = sheet.height;
    // Corners at (0, 0), (1, 0), (1, 1) and (0, 1) of the square.
    const double x0 = sheet.pull_in, y0 = sheet.drop[0];
    const double x1 = w - sheet.pull_in, y1 = sheet.drop[1];
    const double x2 = w, y2 = h;
    const double x3 = 0, y3 = h;
    const double dx1 = x1 - x2, dx2 = x3 - x2, dx3 = x0 - x1 + x2 - x3;
    const double dy1 = y1 - y2, dy2 = y3 - y2, dy3 = y0 - y1 + y2 - y3;
    const double det = dx1 * dy2 - dx2 * dy1;
    const double g = (dx3 * dy2 - dx2 * dy3) / det;
    const double k = (dx1 * dy3 - dx3 * dy1) / det;
    return {{{x1 - x0 + g * x1, x3 - x0 + k * x3, x0},
             {y1 - y0 + g * y1, y3 - y0 + k * y3, y0},
             {g, k, 1}}};
}

// This is the adjugate, not divided by the determinant. `apply` divides by the third coordinate,
// which cancels the common factor, so use the result only through `apply`.
Matrix inverse(const Matrix& m) {
    const auto minor = [&](int r0, int r1, int c0, int c1) {
        return m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0];
    };
    return {{{minor(1, 2, 1, 2), -minor(0, 2, 1, 2), minor(0, 1, 1, 2)},
             {-minor(1, 2, 0, 2), minor(0, 2, 0, 2), -minor(0, 1, 0, 2)},
             {minor(1, 2, 0, 1), -minor(0, 2, 0, 1), minor(0, 1, 0, 1)}}};
}

std::array<double, 2> apply(const Matrix& m, double x, double y) {
    const double w = m[2][0] * x + m[2][1] * y + m[2][2];
    return {(m[0][0] * x + m[0][1] * y + m[0][2]) / w, (m[1][0] * x + m[1][1] * y + m[1][2]) / w};
}

// Without perspective the callers skip the matrix, and points come back exactly as given, with no
// rounding.
bool has_perspective(const RuledSheet& sheet) {
    return sheet.pull_in != 0 || sheet.drop[0] != 0 || sheet.drop[1] != 0;
}

}  // namespace

float RuledSheet::line_y(int index, float x) const {
    const float angle = radians(skew_degrees);
    const float from_middle = x - width / 2.0f;
    // A parabola that is 0 in the middle and reaches `bow` at both sides: with a bow of 8 and a
    // width of 600, x = 150 sags by 2.
    const float sag = bow * std::pow(2 * from_middle / width, 2.0f);
    // The spacing is measured square to the lines, so dividing by the cosine gives the larger step
    // down a column.
    return first_line + index * spacing / std::cos(angle) + from_middle * std::tan(angle) + sag;
}

float RuledSheet::margin_line_x(float y) const {
    const float angle = radians(skew_degrees);
    const float along = margin_line - width / 2.0f;
    // Solves the rotation used in `on_paper` for x, with the distance along the lines held at that
    // of the margin line.
    return width / 2.0f + (along - (y - height / 2.0f) * std::sin(angle)) / std::cos(angle);
}

bool RuledSheet::on_paper(float x, float y) const {
    const float angle = radians(skew_degrees);
    const float dx = x - width / 2.0f;
    const float dy = y - height / 2.0f;
    const float along = dx * std::cos(angle) + dy * std::sin(angle);
    // Together with `along`, this turns the point back into the sheet's own axes, where its edges
    // are upright and a plain range check is enough.
    const float down = dy * std::cos(angle) - dx * std::sin(angle);
    return std::abs(along) <= width / 2.0f - desk && std::abs(down) <= height / 2.0f - desk;
}

std::array<float, 2> RuledSheet::seen_at(std::array<float, 2> point) const {
    if (!has_perspective(*this)) return point;
    const auto [u, v] = apply(square_to_image(*this), point[0] / static_cast<double>(width),
                              point[1] / static_cast<double>(height));
    return {static_cast<float>(u), static_cast<float>(v)};
}

std::array<float, 2> RuledSheet::flat_point(std::array<float, 2> seen) const {
    if (!has_perspective(*this)) return seen;
    const auto [u, v] = apply(inverse(square_to_image(*this)), seen[0], seen[1]);
    return {static_cast<float>(u * width), static_cast<float>(v * height)};
}

RuledSheet photographed_sheet() {
    return {.width = 1400,
            .height = 1900,
            .first_line = 270,
            .spacing = 48,
            .line_count = 30,
            .side_margin = 120,
            .noise = 8,
            .desk = 100,
            .margin_line = 210,
            .coloured = true,
            .vignette = 0.3f};
}

std::vector<RuledSheet> photographed_sheets(std::span<const CameraPose> poses,
                                            std::initializer_list<unsigned> seeds) {
    // The order is by pose, then with and without the margin line, then by seed: 3 poses and 2
    // seeds give 12 sheets.
    std::vector<RuledSheet> sheets;
    for (const CameraPose pose : poses) {
        for (const bool margin_line : {true, false}) {
            for (const unsigned seed : seeds) {
                RuledSheet& sheet = sheets.emplace_back(photographed_sheet());
                sheet.skew_degrees = pose.degrees;
                sheet.pull_in = pose.pull_in;
                sheet.drop = pose.drop;
                sheet.seed = seed;
                if (!margin_line) sheet.margin_line = 0;
            }
        }
    }
    return sheets;
}

std::ostream& operator<<(std::ostream& out, const RuledSheet& sheet) {
    return out << sheet.skew_degrees << "°, corners " << sheet.pull_in << " in and "
               << sheet.drop[0] << "/" << sheet.drop[1] << " down, margin line at "
               << sheet.margin_line << ", seed " << sheet.seed;
}

RgbaImage RuledSheet::draw() const {
    // One number is drawn for each pixel in row order, whatever the pixel shows, so sheets of
    // equal size, noise and seed get the same grain even when their geometry differs.
    std::minstd_rand random(seed);
    const Matrix to_square = inverse(square_to_image(*this));
    const bool warped = has_perspective(*this);
    const std::array<float, 3> paper =
        coloured ? kCream : std::array{kPaperLevel, kPaperLevel, kPaperLevel};
    const float line_level = kPaperLevel - kLineContrast;
    const std::array<float, 3> ink =
        coloured ? kBlue : std::array{line_level, line_level, line_level};
    const std::array<float, 3> margin = coloured ? kRed : ink;
    const std::array<float, 3> table =
        coloured ? kDesk : std::array{kGreyDesk, kGreyDesk, kGreyDesk};
    const float corner = std::hypot(width / 2.0f, height / 2.0f);

    RgbaImage image(width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            float fx = x;
            float fy = y;
            if (warped) {
                const auto [u, v] = apply(to_square, x, y);
                fx = static_cast<float>(u * width);
                fy = static_cast<float>(v * height);
            }
            // Shadow and vignette follow the image pixel, not the flat point, since they belong to
            // the photograph and do not warp with the sheet.
            const float dark = shadow * (x + y) / (width + height);
            const float light =
                1 -
                vignette * std::pow(std::hypot(x - width / 2.0f, y - height / 2.0f) / corner, 2.0f);
            // A noise of 8 takes the remainder by 17, 0 to 16, and shifts it to -8 to 8.
            const int grain = static_cast<int>(random() % (2 * noise + 1)) - noise;
            // The test for 0 comes first because a turned sheet would otherwise leave desk showing
            // in the corners of the image.
            const bool paper_here = desk == 0 || on_paper(fx, fy);
            const float lined = paper_here ? line_cover(*this, fx, fy) : 0;
            const float margined = paper_here ? margin_cover(*this, fx, fy) : 0;
            std::array<std::uint8_t, 3> levels{};
            for (std::size_t c = 0; c < 3; ++c) {
                float level = paper_here ? paper[c] : table[c];
                // A cover of 0.5 on grey paper goes halfway from 240 to 130, to 185. The margin
                // line is blended second, so it lies over the ruled lines where they cross.
                level -= (level - ink[c]) * lined;
                level -= (level - margin[c]) * margined;
                levels[c] = round_to<std::uint8_t>((level - dark) * light + grain);
            }
            image.at(x, y) = {levels[0], levels[1], levels[2], 255};
        }
    }
    return image;
}

}  // namespace talvine::test
