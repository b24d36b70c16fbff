/*
 * Turns a photograph into a reduced grey working copy and collects the pixels darker than their
 * surroundings in the same column; line detection starts from these points. Once a caller has
 * assigned points to lines, a second step turns their depths into masks that separate ink from
 * grain. The remaining functions take measurements in the pixels of the image they are given, not
 * of the working copy, and help decide where text may go and what background is returned. No state
 * is kept between calls.
 */
#include "core/imaging/paper/sheet.hpp"

#include <algorithm>

#include "base/base64.hpp"
#include "base/median.hpp"
#include "base/numeric.hpp"
#include "core/export/png.hpp"
#include "core/imaging/operations.hpp"
#include "core/imaging/resample.hpp"

namespace talvine::imaging {
namespace {

constexpr float kWorkingSide = 1200;

/// A dark point is compared with the rows this far above and below it, by the image's height.
constexpr std::uint32_t kHeightsPerReach = 30;
constexpr std::uint32_t kMinReach = 12;
constexpr std::uint32_t kMaxReach = 40;
/// In grey levels.
constexpr float kDarkPointContrast = 3;
constexpr int kMarkContrast = 25;

/// Marks are looked for between these percentages of the width, and must cover this much of that.
constexpr std::uint64_t kBandStartPercent = 15;
constexpr std::uint64_t kBandEndPercent = 85;
constexpr std::size_t kMarkedPercent = 12;

/// Of the depth of a line's ink, as much as a column must have to show the line.
constexpr float kInkDepthShare = 0.35f;

std::vector<DarkPoint> find_dark_points(const GrayImage& gray, float center_x, float center_y) {
    // Row y holds the sums of all rows above y.
    Image<std::uint32_t> sums(gray.width, gray.height + 1);
    for (std::uint32_t y = 0; y < gray.height; ++y) {
        std::ranges::transform(sums.row(y), gray.row(y), sums.row(y + 1).begin(), std::plus<>());
    }

    const std::uint32_t reach = std::clamp(gray.height / kHeightsPerReach, kMinReach, kMaxReach);
    std::vector<DarkPoint> points;
    for (std::uint32_t y = 0; y < gray.height; ++y) {
        // At the top and bottom edges the window is cut short, so the mean divides by the rows
        // really summed: row 5 with a reach of 40 uses rows 0 to 45.
        const std::uint32_t top = saturating_sub(y, reach);
        const std::uint32_t end = std::min(gray.height, y + reach + 1);
        for (std::uint32_t x = 0; x < gray.width; ++x) {
            const float mean = static_cast<float>(sums.at(x, end) - sums.at(x, top)) /
                               static_cast<float>(end - top);
            const auto level = static_cast<float>(gray.at(x, y));
            if (mean > level + kDarkPointContrast) {
                points.push_back({static_cast<float>(x) - center_x,
                                  static_cast<float>(y) - center_y, mean - level});
            }
        }
    }
    return points;
}

/// Fewer marks than 2.5 % of a row are noise, and more than 70 % are a printed line.
bool looks_like_writing(std::size_t marks, std::size_t columns) {
    return 40 * marks >= columns && 10 * marks <= 7 * columns;
}

}  // namespace

Sheet prepare_sheet(const RgbaImage& photo) {
    Sheet sheet{.photo = flatten_onto_white(photo)};
    // Capped at 1, so small photographs are not enlarged; 4000 x 3000 gives 0.3 and a 1200 x 900
    // copy.
    sheet.scale = min_of(kWorkingSide / static_cast<float>(std::max(photo.width, photo.height)), 1);
    const auto reduce = [&](std::uint32_t length) {
        return saturate_cast<std::uint32_t>(max_of(sheet.scale * static_cast<float>(length), 1));
    };
    sheet.width = reduce(photo.width);
    sheet.height = reduce(photo.height);
    const GrayImage gray =
        resize(to_luma(sheet.photo), sheet.width, sheet.height, Filter::Triangle);
    // The centre derives from width and height, so both must be set by now.
    sheet.dark_points = find_dark_points(gray, sheet.center_x(), sheet.center_y());
    return sheet;
}

GrayImage ink_masks(const Image<float>& depths, std::uint32_t middle_from,
                    std::uint32_t middle_to) {
    std::vector<float> middle;
    for (std::uint32_t line = 0; line < depths.height; ++line) {
        const auto row = depths.row(line);
        // Clamping keeps both ends inside the row; `middle_from` must still not exceed
        // `middle_to`.
        middle.insert(middle.end(), row.begin() + std::min(middle_from, depths.width),
                      row.begin() + std::min(middle_to, depths.width));
    }
    const float least = kInkDepthShare * upper_median(std::move(middle)).value_or(0);
    GrayImage masks(depths.width, depths.height);
    // The test against 0 matters when the median is 0 or there are no middle columns: the
    // threshold is then 0, and empty columns would otherwise count as ink.
    for (std::size_t i = 0; i < depths.pixels.size(); ++i)
        masks.pixels[i] = depths.pixels[i] > 0 && depths.pixels[i] >= least ? 1 : 0;
    return masks;
}

// With a spacing of 60 and the first line at 200, reach is 10 and rows 140 to 179 are scanned, if
// the image is tall enough. Stopping two reaches short keeps the lower comparison row off the
// line. An empty band yields false.
bool marks_above_first_line(const RgbaImage& image, std::uint32_t first_line,
                            std::uint32_t spacing) {
    const std::uint32_t reach = std::max(spacing / 6, 2u);
    const std::uint32_t top = std::max(saturating_sub(first_line, spacing), reach);
    const std::uint32_t end =
        std::min(saturating_sub(first_line, 2 * reach), saturating_sub(image.height, reach));
    const std::size_t left = kBandStartPercent * image.width / 100;
    const std::size_t columns = kBandEndPercent * image.width / 100 - left;

    std::vector<bool> ever_marked(columns);
    std::uint32_t written_rows = 0;
    for (std::uint32_t y = top; y < end; ++y) {
        std::vector<std::size_t> marks;
        for (std::size_t i = 0; i < columns; ++i) {
            const auto level = [&](std::uint32_t row) { return luma(image.at(left + i, row)); };
            // Even shading cancels out: 180, 190, 200 gives 0. The sum is twice the pixel's depth
            // below the mean of the two rows, so 25 means 12.5 levels.
            if (level(y - reach) + level(y + reach) - 2 * level(y) >= kMarkContrast)
                marks.push_back(i);
        }
        if (!looks_like_writing(marks.size(), columns)) continue;
        ++written_rows;
        for (const std::size_t i : marks)
            ever_marked[i] = true;
    }
    const auto marked =
        static_cast<std::size_t>(std::count(ever_marked.begin(), ever_marked.end(), true));
    // Columns are pooled over the accepted rows, so marks must fill enough height and also spread
    // sideways. A spacing of 60 needs 12 rows; a width of 1000 needs 84 of its 700 columns.
    return written_rows >= std::max(spacing / 5, 3u) && 100 * marked >= kMarkedPercent * columns;
}

std::uint32_t layout_bottom_margin(std::uint32_t margin_bottom, std::uint32_t spacing) {
    // A margin of 100 with a spacing of 50 becomes 87; one smaller than the quarter becomes 0.
    return saturating_sub(margin_bottom, div_ceil(spacing, 4));
}

Result<std::optional<std::string>> corrected_background(
    const RgbaImage& image, const std::optional<exporting::ExifResult>& camera) {
    // Missing camera data counts as success without a background, whereas a failed encoding is
    // passed on as an error.
    if (!camera) return std::nullopt;
    return base64_encode(TRY(exporting::encode_page_png(camera->exif, image)));
}

}  // namespace talvine::imaging
