#include "core/render/glyph/radical/native_roof.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "base/median.hpp"
#include "base/numeric.hpp"
#include "core/render/glyph/budget.hpp"
#include "core/render/glyph/stroke.hpp"

namespace talvine::render::glyph::radical::native_roof {
namespace {

constexpr std::uint8_t kInk = 32;
constexpr std::uint8_t kTraceOfInk = 8;

/// Where a row crosses a stroke.
struct Crossing {
    Point centre;
    /// The ink in the row, in full pixels.
    float weight;
};

/// The straight line through the upstroke.
struct Upstroke {
    Point centre;
    /// Columns per row.
    float slope;
    float thickness;

    float x_at(float y) const { return centre.x + slope * (y - centre.y); }
};

/// A horizontal bar with its middle on row `y` of the sign's image.
struct Bar {
    float y;
    float thickness;

    std::uint8_t ink_in_row(int row) const {
        const float half = thickness / 2;
        return stroke::to_coverage(std::min(y + half, row + 0.5F) - std::max(y - half, row - 0.5F));
    }
};

/// -1 when the row has none.
int last_column_with(const GrayImage& sign, int row, std::uint8_t ink) {
    int x = static_cast<int>(sign.width) - 1;
    while (x >= 0 && sign.at(x, row) < ink)
        --x;
    return x;
}

/// The rightmost run of ink in a row.
std::optional<Crossing> run_centroid(const GrayImage& sign, int row) {
    float weight = 0;
    float moment = 0;
    for (int x = last_column_with(sign, row, kTraceOfInk); x >= 0 && sign.at(x, row) != 0; --x) {
        const float ink = sign.at(x, row) / 255.0F;
        weight += ink;
        moment += x * ink;
    }
    if (weight == 0) return std::nullopt;
    return Crossing{{moment / weight, static_cast<float>(row)}, weight};
}

/// From rows that lie below a top bar and above the tick.
std::vector<Crossing> upstroke_samples(const GrayImage& sign) {
    std::vector<Crossing> samples;
    for (int part = 8; part <= 16; ++part) {
        const int row = (static_cast<int>(sign.height) - 1) * part / 36;
        if (const auto crossing = run_centroid(sign, row)) samples.push_back(*crossing);
    }
    return samples;
}

std::optional<Upstroke> fit_upstroke(const GrayImage& sign) {
    const std::vector<Crossing> samples = upstroke_samples(sign);
    if (samples.empty()) return std::nullopt;

    Point sum;
    std::vector<float> weights;
    for (const Crossing& sample : samples) {
        sum = sum + sample.centre;
        weights.push_back(sample.weight);
    }
    const Point mean{sum.x / samples.size(), sum.y / samples.size()};
    float variance = 0;
    float covariance = 0;
    for (const Crossing& sample : samples) {
        const Point offset = sample.centre - mean;
        variance += offset.y * offset.y;
        covariance += offset.y * offset.x;
    }
    const float slope = covariance / std::max(variance, 1.0F);
    const float width = *upper_median(std::move(weights)) / std::hypot(slope, 1.0F);
    return Upstroke{mean, slope, std::max(0.5F, width)};
}

/// The top rows of the sign, in which a bar of its own would lie.
struct TopBand {
    int first_row;
    int last_row;
    int last_column;
};

TopBand top_band(const GrayImage& sign, PixelPoint tip) {
    const auto height = static_cast<int>(sign.height);
    TopBand band{tip.y, std::min(height - 1, tip.y + std::max(2, height / 6)), tip.x};
    for (int row = band.first_row; row <= band.last_row; ++row) {
        band.last_column = std::max(band.last_column, last_column_with(sign, row, kInk));
    }
    return band;
}

/// Blends the sign's own bar, column by column, into a clean one; returns that at its last column.
Bar tidy_top_bar(GrayImage& sign, const TopBand& band, const Upstroke& upstroke) {
    const float half = upstroke.thickness / 2;
    const int first_column = std::max(0, ceil_to<int>(upstroke.x_at(band.first_row) + half));
    Bar bar{static_cast<float>(band.first_row), upstroke.thickness};
    for (int x = first_column; x <= band.last_column; ++x) {
        float weight = 0;
        float moment = 0;
        for (int row = 0; row <= band.last_row; ++row) {
            weight += sign.at(x, row);
            moment += row * sign.at(x, row);
        }
        if (weight > 0) {
            // A hairline stays on one row; a thicker bar stays inside the image.
            const float middle = moment / weight;
            bar.y = bar.thickness < 1 ? std::round(middle) : std::max(half - 0.5F, middle);
        }
        const float share = std::min(1.0F, (x - first_column + 1) / bar.thickness);
        for (int row = 0; row <= band.last_row; ++row) {
            std::uint8_t& pixel = sign.at(x, row);
            pixel = round_to<std::uint8_t>(bar.ink_in_row(row) * share + pixel * (1 - share));
        }
    }
    return bar;
}

/// The bar from `first_column` of the sign's image to the end of the frame.
Result<Glyph> bar_mask(const Bar& bar, int first_column, const SignFrame& frame) {
    const int first_row = floor_to<int>(bar.y - bar.thickness / 2 - 1);
    const int height = ceil_to<int>(bar.y + bar.thickness / 2 + 1) - first_row + 1;
    const int left = frame.left() + first_column;
    const int width = std::max(1, frame.right - left + 1);
    TRY(check_raster_budget(width, height));

    GrayImage mask(width, height);
    for (int row = 0; row < height; ++row) {
        std::ranges::fill(mask.row(row), bar.ink_in_row(first_row + row));
    }
    return Glyph{std::move(mask), static_cast<float>(frame.right), left, frame.top + first_row,
                 true};
}

}  // namespace

std::optional<PixelPoint> top_end(const GrayImage& sign) {
    for (int row = 0; std::cmp_less(row, sign.height); ++row) {
        if (const int x = last_column_with(sign, row, kInk); x >= 0) return PixelPoint{x, row};
    }
    return std::nullopt;
}

Result<std::optional<Glyph>> draw_roof(GrayImage& sign, const SignFrame& frame) {
    const std::optional<PixelPoint> tip = top_end(sign);
    const std::optional<Upstroke> upstroke = tip ? fit_upstroke(sign) : std::nullopt;
    if (!upstroke) return std::nullopt;

    const TopBand band = top_band(sign, *tip);
    const float thickness = upstroke->thickness;
    const float overhang = band.last_column - upstroke->x_at(band.first_row);
    if (overhang > std::max(1.5F * thickness, 1.5F)) {
        return bar_mask(tidy_top_bar(sign, band, *upstroke), band.last_column, frame);
    }

    // The sign ends with its upstroke, so the roof starts in the middle of that.
    const Bar bar{band.first_row + std::max(0.0F, thickness / 2 - 0.5F), thickness};
    const int row = std::min(static_cast<int>(sign.height) - 1, round_to<int>(bar.y));
    const std::optional<Crossing> crossing = run_centroid(sign, row);
    return bar_mask(bar, crossing ? round_to<int>(crossing->centre.x) : band.last_column, frame);
}

}  // namespace talvine::render::glyph::radical::native_roof
