#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "core/export/exif.hpp"
#include "core/imaging/image.hpp"

namespace talvine::imaging {

/// A pixel of the working copy, relative to that copy's centre.
struct DarkPoint {
    float x;
    float y;
    /// In grey levels, how much darker it is than the rows around it: little for grain, much for
    /// a printed line.
    float depth = 0;
};

/// A photographed sheet, prepared for measuring. All measuring is done on a reduced working copy,
/// so its cost does not grow with the photograph.
struct Sheet {
    /// At full size, laid on white.
    RgbaImage photo;
    /// The size of the working copy, and its pixels for each pixel of the photograph.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float scale = 1;
    /// The pixels darker than those above and below them: mostly ruled lines, in any light.
    std::vector<DarkPoint> dark_points;

    float center_x() const { return static_cast<float>(width) / 2; }
    float center_y() const { return static_cast<float>(height) / 2; }
};

Sheet prepare_sheet(const RgbaImage& photo);

/// The ink of each ruled line, one row for each, from the deepest dark point that each working
/// column has on it (0 for none). Non-zero where the line is visibly darker than the paper: grain,
/// on the paper beyond the line's ends or on a desk around the sheet, only ever darkens a pixel a
/// little, so a column counts only with a good share of the depth that the lines have in the
/// columns from `middle_from` to `middle_to`, where every line is printed.
GrayImage ink_masks(const Image<float>& depths, std::uint32_t middle_from, std::uint32_t middle_to);

/// Whether the band above the first ruled line already carries writing or print.
bool marks_above_first_line(const RgbaImage& image, std::uint32_t first_line,
                            std::uint32_t spacing);

/// Lets the layout reach a little past the last line, so that text can still stand on it.
std::uint32_t layout_bottom_margin(std::uint32_t margin_bottom, std::uint32_t spacing);

/// A straightened sheet as a base64 PNG with the camera's EXIF; none without camera data.
Result<std::optional<std::string>> corrected_background(
    const RgbaImage& image, const std::optional<exporting::ExifResult>& camera);

}  // namespace talvine::imaging
