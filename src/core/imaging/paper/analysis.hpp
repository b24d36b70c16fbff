#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "core/export/exif.hpp"
#include "core/imaging/image.hpp"
#include "core/imaging/paper/projection.hpp"

namespace talvine::imaging {

/// What a photograph of ruled paper measures. Lengths are pixels of the straightened sheet.
struct PaperAnalysis {
    /// From each edge of the image to the ruled lines.
    std::uint32_t margin_left = 0;
    std::uint32_t margin_right = 0;
    std::uint32_t margin_top = 0;
    std::uint32_t margin_bottom = 0;
    std::uint32_t line_spacing = 0;
    /// The margins with which laid-out text lands on the lines.
    std::uint32_t layout_top_margin = 0;
    std::uint32_t layout_bottom_margin = 0;
    std::uint32_t image_width = 0;
    std::uint32_t image_height = 0;
    /// 0 when the lines were followed as curves.
    float deskew_angle_degrees = 0;
    /// The share of measurements that agreed, 0..1.
    float confidence = 0;
    /// The straightened sheet as a base64 PNG, if it needed straightening and camera data is given.
    std::optional<std::string> corrected_background;
    std::optional<PaperProjection> projection;
};

/// Finds the ruled lines, spacing, margins and skew of a photographed sheet. Fails with
/// `identification_unreliable` when it has no trustworthy lines.
Result<PaperAnalysis> analyze_paper_photo(const RgbaImage& photo,
                                          const std::optional<exporting::ExifResult>& camera = {});

/// The same, with the camera data of the uploaded file carried into the corrected background.
Result<PaperAnalysis> analyze_paper_photo_with_camera(const RgbaImage& photo, ByteSpan file);

}  // namespace talvine::imaging
