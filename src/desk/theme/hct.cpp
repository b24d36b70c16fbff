// CAM16 follows Li et al., "Comprehensive color solutions: CAM16, CAT16, and CAM16-UCS" (2017).

#include "desk/theme/hct.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "desk/theme/color.hpp"

namespace talvine::desk::theme {
namespace {

using Vector = std::array<double, 3>;
using Matrix = std::array<Vector, 3>;

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// Linear RGB and XYZ run from 0 to 100.
constexpr Vector kWhiteD65{95.047, 100, 108.883};
// The middle row has the same weights as luminance() and sums to 1, so Y is the relative luminance
// times 100 and equal RGB values give that same value as Y.
constexpr Matrix kRgbToXyz{{{0.41233895, 0.35762064, 0.18051042},
                            {0.2126, 0.7152, 0.0722},
                            {0.01932141, 0.11916382, 0.95034478}}};
constexpr Matrix kXyzToCones{{{0.401288, 0.650173, -0.051461},
                              {-0.250268, 1.204414, 0.045854},
                              {-0.002079, 0.048952, 0.953127}}};

constexpr Vector operator*(const Matrix& m, const Vector& v) {
    const auto dot = [&v](const Vector& r) { return r[0] * v[0] + r[1] * v[1] + r[2] * v[2]; };
    return {dot(m[0]), dot(m[1]), dot(m[2])};
}

constexpr Matrix inverse(const Matrix& m) {
    // Taking the indices in cyclic order builds the alternating sign into each cofactor, so none
    // is applied separately.
    const auto cofactor = [&m](std::size_t row, std::size_t column) {
        return m[(row + 1) % 3][(column + 1) % 3] * m[(row + 2) % 3][(column + 2) % 3] -
               m[(row + 1) % 3][(column + 2) % 3] * m[(row + 2) % 3][(column + 1) % 3];
    };
    const double determinant =
        m[0][0] * cofactor(0, 0) + m[0][1] * cofactor(0, 1) + m[0][2] * cofactor(0, 2);
    Matrix result{};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            // Row and column are swapped here because the inverse uses the transposed cofactors.
            // The determinant must not be zero.
            result[row][column] = cofactor(column, row) / determinant;
        }
    }
    return result;
}

// Both inverses are derived from the forward matrices, so a change there carries over and the two
// directions stay matched.
constexpr Matrix kXyzToRgb = inverse(kRgbToXyz);
constexpr Matrix kConesToXyz = inverse(kXyzToCones);

// CIELAB's constants.
constexpr double kLabEpsilon = 216.0 / 24389;
constexpr double kLabKappa = 24389.0 / 27;

// Tone is CIELAB lightness: tone 50 gives 100 * (66 / 116)^3, about 18.4. The cubic and the linear
// branch meet at tone 8.
double luminanceOfTone(double tone) {
    const double cube = std::pow((tone + 16) / 116, 3);
    return 100 * (cube > kLabEpsilon ? cube : tone / kLabKappa);
}

double toneOfLuminance(double y) {
    return y / 100 > kLabEpsilon ? 116 * std::cbrt(y / 100) - 16 : kLabKappa * y / 100;
}

/// CAM16 under Material's viewing conditions: D65, 200 lux, mid-grey ground, average surround.
class Cam16 {
public:
    Cam16() {
        const double adapting = 200 / std::numbers::pi * background_;
        const double degree = 1 - std::exp((-adapting - 42) / 92) / 3.6;
        const Vector white = kXyzToCones * kWhiteD65;
        // Blends full adaptation, which would scale the white's cone to 100, with none, which
        // would leave it at 1 times its value.
        std::ranges::transform(white, discount_.begin(),
                               [degree](double cone) { return degree * 100 / cone + 1 - degree; });
        const double k4 = std::pow(1 / (5 * adapting + 1), 4);
        luminanceLevel_ = k4 * adapting + 0.1 * (1 - k4) * (1 - k4) * std::cbrt(5 * adapting);
        // This must come last, because adapted() reads discount_ and luminanceLevel_.
        whiteResponse_ = achromatic(adapted(kWhiteD65));
    }

    // The tone comes straight from Y and not from CAM16's lightness, which is used only to scale
    // the chroma. For black all responses are 0, and the 0.305 keeps the division for t defined,
    // so the chroma is 0.
    Hct appearanceOf(const Vector& xyz) const {
        const Vector response = adapted(xyz);
        const auto [red, green, blue] = response;
        const double a = (11 * red - 12 * green + blue) / 11;
        const double b = (red + green - 2 * blue) / 9;
        const double hue = std::atan2(b, a);
        const double lightness = std::pow(achromatic(response) / whiteResponse_, exponent_);
        const double t = hueWeight(hue) * std::hypot(a, b) / (red + green + 1.05 * blue + 0.305);
        // The angle from atan2 may be negative; adding 360 before fmod brings it into 0 to 360, so
        // -30 becomes 330.
        return {.hue = std::fmod(hue / kRadiansPerDegree + 360, 360),
                .chroma = std::pow(t, 0.9) * chromaScale_ * std::sqrt(lightness),
                .tone = toneOfLuminance(xyz[1])};
    }

    /// `hue` is in radians and `lightness` runs from 0 to 1.
    Vector xyzOf(double hue, double chroma, double lightness) const {
        const double t = std::pow(chroma / std::sqrt(lightness) / chromaScale_, 1 / 0.9);
        const double grey = whiteResponse_ * std::pow(lightness, 1 / exponent_);
        const double magnitude =
            23 * (grey + 0.305) * t /
            (23 * hueWeight(hue) + 11 * t * std::cos(hue) + 108 * t * std::sin(hue));
        const double a = magnitude * std::cos(hue);
        const double b = magnitude * std::sin(hue);
        Vector cones{(460 * grey + 451 * a + 288 * b) / 1403,
                     (460 * grey - 891 * a - 261 * b) / 1403,
                     (460 * grey - 220 * a - 6300 * b) / 1403};
        for (std::size_t i = 0; i < 3; ++i) {
            const double size = std::abs(cones[i]);
            // Reverses 400 * f / (f + 27.13) from adapted(). A size above 400 has no source value
            // and would make the base negative; it becomes 0, as the fractional power would
            // otherwise give NaN.
            const double base = std::max(0.0, 27.13 * size / (400 - size));
            cones[i] = std::copysign(100 / luminanceLevel_ * std::pow(base, 1 / 0.42), cones[i]) /
                       discount_[i];
        }
        return kConesToXyz * cones;
    }

private:
    Vector adapted(const Vector& xyz) const {
        Vector cones = kXyzToCones * xyz;
        for (std::size_t i = 0; i < 3; ++i) {
            const double f =
                std::pow(luminanceLevel_ * std::abs(cones[i]) * discount_[i] / 100, 0.42);
            // The power works on the magnitude and the sign is put back afterwards, since cone
            // values may be negative.
            cones[i] = std::copysign(400 * f / (f + 27.13), cones[i]);
        }
        return cones;
    }

    static double achromatic(const Vector& response) {
        return 2 * response[0] + response[1] + 0.05 * response[2];
    }

    double hueWeight(double hue) const {
        return 50000.0 / 13 * 0.25 * (std::cos(hue + 2) + 3.8) * induction_;
    }

    // The initializers below use background_, so it must stay declared before them. They all run
    // before the constructor's body.
    double background_ = luminanceOfTone(50) / 100;
    double exponent_ = 0.69 * (1.48 + std::sqrt(background_));
    double induction_ = 0.725 / std::pow(background_, 0.2);
    double chromaScale_ = std::pow(1.64 - std::pow(0.29, background_), 0.73);
    Vector discount_{};
    double luminanceLevel_ = 0;
    double whiteResponse_ = 0;
};

// Built once, on first use, and shared by all conversions.
const Cam16& cam16() {
    static const Cam16 model;
    return model;
}

/// The linear RGB of this hue, chroma and luminance, or nothing when it lies outside sRGB.
std::optional<Vector> solveInGamut(double hue, double chroma, double y) {
    constexpr int kMostRounds = 20;
    constexpr double kTolerance = 1e-4;
    // Luminance grows about with the square of lightness, which gives the guess and Newton's step.
    double lightness = std::sqrt(y / 100);
    for (int round = 0; round < kMostRounds; ++round) {
        const Vector xyz = cam16().xyzOf(hue, chroma, lightness);
        // Written as a negation so that NaN ends the search as well.
        if (!(xyz[1] > 0)) break;
        if (std::abs(xyz[1] - y) < kTolerance) {
            const Vector rgb = kXyzToRgb * xyz;
            // A trace above 100 is accepted as rounding error, which encoded() clamps away.
            const bool inside = std::ranges::min(rgb) >= 0 && std::ranges::max(rgb) <= 100.01;
            return inside ? std::optional(rgb) : std::nullopt;
        }
        // If the trial Y is 25 percent too high, lightness drops by a tenth. A step down takes
        // less than half of it, so lightness stays positive as xyzOf requires.
        lightness -= (xyz[1] - y) * lightness / (2 * xyz[1]);
    }
    return std::nullopt;
}

QColor encoded(const Vector& rgb) {
    const auto channel = [](double linear) {
        return std::clamp(qRound(delinearized(linear / 100) * 255), 0, 255);
    };
    return {channel(rgb[0]), channel(rgb[1]), channel(rgb[2])};
}

}  // namespace

// Alpha is ignored. The channels are scaled to 0 to 100 to suit the matrices.
Hct Hct::of(const QColor& color) {
    const auto channel = [](int value) { return 100 * linearized(value / 255.0); };
    const Vector rgb{channel(color.red()), channel(color.green()), channel(color.blue())};
    return cam16().appearanceOf(kRgbToXyz * rgb);
}

QColor Hct::toColor() const {
    constexpr double kChromaPrecision = 0.001;
    const double y = luminanceOfTone(tone);
    // Grey with the wanted luminance is the fallback if no chroma fits.
    Vector best{y, y, y};
    // At these ends only black or white is possible, and a luminance of 0 would start the solver
    // with a lightness of 0.
    if (tone <= 0 || tone >= 100) return encoded(best);

    const double angle = hue * kRadiansPerDegree;
    if (const auto exact = solveInGamut(angle, chroma, y)) return encoded(*exact);
    // When the full chroma does not fit, bisection lowers it while hue and tone stay fixed. From
    // chroma 84 the interval falls below 0.001 after 17 halvings.
    for (double inside = 0, outside = chroma; outside - inside > kChromaPrecision;) {
        const double middle = (inside + outside) / 2;
        const auto rgb = solveInGamut(angle, middle, y);
        (rgb ? inside : outside) = middle;
        // A failed trial keeps the previous best, which therefore belongs to the highest chroma
        // found to fit.
        best = rgb.value_or(best);
    }
    return encoded(best);
}

}  // namespace talvine::desk::theme
