#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "base/cancel.hpp"
#include "mcp/inputs/paper_layout.hpp"
#include "mcp/review/geometry.hpp"

/// Finds the lines that are really printed on the paper, which are never quite where its layout
/// expects them. Ruling k is the line under row k, and row 0 is the first below the top margin.
namespace talvine::mcp::review::ruled_rows::tracking {

/// A printed line at one column: its first and last pixel row at half its contrast.
struct RulingSample {
    std::int32_t x = 0;
    float top = 0;
    float bottom = 0;
    /// How much darker its middle is than the paper around it, in levels of lightness.
    int contrast = 0;

    float center() const { return (top + bottom) / 2; }
};

struct RulingSearch {
    /// How many rows above and below the expected one are tried.
    std::int32_t radius = 0;
    /// How far from a line's middle the paper is clear of it.
    std::int32_t half_window = 0;
    int min_contrast = 0;
};

/// The most distinct printed line that crosses `column` near `y`.
std::optional<RulingSample> track_ruling(const RgbaImage& paper, std::int32_t column, float y,
                                         RulingSearch search);

/// One printed line, followed to both its ends.
struct RulingTrack {
    /// By increasing x; never empty.
    std::vector<RulingSample> samples;
    /// Columns between samples.
    std::int32_t step = 0;
    /// How much lower than expected the line is in the middle of the writing area.
    float center_dy = 0;

    /// None beyond the ends of the line, and within its longer gaps.
    std::optional<float> edge_at(std::int32_t x, float RulingSample::*edge) const;
};

/// Tracks each ruling of a sheet once, when it is first asked for.
class RulingTracker {
public:
    /// The rulings under `written_rows` tell how far all the lines are off their layout.
    RulingTracker(const PaperLayout& layout, const RgbaImage& paper,
                  std::span<const std::int32_t> written_rows);

    /// Null if too little of the line can be found. The track lives as long as the tracker.
    Result<const RulingTrack*> track(std::int32_t ruling, const CancelFlag& cancel);

private:
    std::optional<float> measure_offset(std::int32_t ruling) const;
    Result<std::optional<RulingTrack>> follow(std::int32_t ruling, const CancelFlag& cancel) const;

    const PaperLayout& layout_;
    const RgbaImage& paper_;
    /// The lines' common offset and the radius to search around it, as fractions of their pitch.
    float offset_ = 0;
    float search_factor_;
    std::map<std::int32_t, std::optional<RulingTrack>> tracks_;
};

}  // namespace talvine::mcp::review::ruled_rows::tracking
