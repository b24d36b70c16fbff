#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/imaging/image.hpp"
#include "mcp/inputs/paper.hpp"

/// How soft the printed edges of a paper photograph are, cell by cell.
namespace talvine::mcp::paper::focus {

/// Cells along each side of the image.
inline constexpr std::uint32_t kGridCells = 4;

/// The strokes that the scans of one direction found in one cell.
struct PaperEdgeSample {
    /// Where the stroke of the median width is.
    inputs::Point point{};
    std::uint32_t column = 0;
    std::uint32_t row = 0;
    std::uint64_t sampled_strokes = 0;
    /// The scan tracks that crossed a stroke.
    std::uint64_t supported_tracks = 0;
    float median_edge_width_px = 0;
    bool horizontal = false;
};

struct PaperEdgeSamples {
    /// Row by row, horizontal before vertical. A cell with too few strokes has none.
    std::vector<PaperEdgeSample> samples;
    /// Of the sampled image.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

PaperEdgeSamples sample_paper_edges(const RgbaImage& image);

/// The samples of the drafts that were sampled last, which saves decoding their paper again. Safe
/// to use from any thread.
class PaperEdgeCache {
public:
    void insert(std::string draft_id, PaperEdgeSamples samples);
    std::optional<PaperEdgeSamples> find(std::string_view draft_id) const;

private:
    mutable std::mutex mutex_;
    /// Oldest first.
    std::deque<std::pair<std::string, PaperEdgeSamples>> entries_;
};

}  // namespace talvine::mcp::paper::focus
