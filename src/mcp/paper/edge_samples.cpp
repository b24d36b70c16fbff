/*
 * Measures the edge widths of strokes over a grid of cells laid on an image. `sample_paper_edges`
 * visits each cell in both scan directions, and `sample_cell` scans parallel tracks there and
 * reports the median stroke, or nothing if too few were found. `PaperEdgeCache` keeps such results
 * by draft under a mutex, so threads can share it.
 */
#include "mcp/paper/edge_samples.hpp"

#include <algorithm>

#include "base/numeric.hpp"
#include "mcp/paper/edge_profile.hpp"

namespace talvine::mcp::paper::focus {
namespace {

constexpr int kMinContrast = 22;
constexpr int kMinStep = 4;
// Lengths are in pixels, along the scan and across it. Smaller cells are not sampled.
constexpr std::uint32_t kMinCellAlong = 20;
constexpr std::uint32_t kMinCellAcross = 8;
constexpr std::uint32_t kMaxTracks = 9;
constexpr std::uint32_t kMaxSegments = 3;
constexpr std::uint32_t kMaxSegmentLength = 240;
constexpr std::uint64_t kMinSupportedTracks = 3;
constexpr std::size_t kMinStrokes = 6;
constexpr std::size_t kMaxCachedDrafts = 32;

/// One side of a cell.
struct Span {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
};

// `side` is 64 bits wide so that the products cannot overflow. A cell's end is computed just as
// the next one's start, so rounding leaves neither gaps nor overlaps.
Span cell_span(std::uint64_t side, std::uint32_t index) {
    const auto start = static_cast<std::uint32_t>(side * index / kGridCells);
    const auto end = static_cast<std::uint32_t>(side * (index + 1) / kGridCells);
    return {start, end - start};
}

struct Stroke {
    float width = 0;
    inputs::Point point{};
};

/// Reads up to three stretches of a track, so that a large photograph costs no more than a small.
void scan_track(const RgbaImage& image, bool horizontal, Span along, std::uint32_t across,
                std::vector<Stroke>& strokes) {
    // The caller ensures a length of at least 20, so there is at least one segment to divide by.
    const std::uint32_t segments =
        std::min(div_ceil(along.length, kMaxSegmentLength), kMaxSegments);
    const std::uint32_t stride = along.length / segments;
    // A length of 1000 gives 3 segments with a stride of 333, each reading 240 pixels from its
    // middle, at offsets 46, 379 and 712. A length of 300 gives two stretches of 150 that cover it
    // all.
    const std::uint32_t length = std::min(stride, kMaxSegmentLength);
    for (std::uint32_t segment = 0; segment < segments; ++segment) {
        const ScanLine line{horizontal, across,
                            along.start + (stride - length) / 2 + segment * stride, length};
        for (const auto& pair : edge_profiles(read_profile(image, line), kMinContrast, kMinStep)) {
            strokes.push_back({pair.width_px, line.point(pair.leading_index)});
        }
    }
}

std::optional<PaperEdgeSample> sample_cell(const RgbaImage& image, std::uint32_t column,
                                           std::uint32_t row, bool horizontal) {
    Span along = cell_span(image.width, column);
    Span across = cell_span(image.height, row);
    // From here on `along` is the side that the scan follows, whichever direction that is.
    if (!horizontal) std::swap(along, across);
    // This also protects the subtraction below: a cell at least 8 pixels across leaves room for 4
    // tracks or more once the outer lines are taken off.
    if (along.length < kMinCellAlong || across.length < kMinCellAcross) return std::nullopt;

    std::vector<Stroke> strokes;
    std::uint64_t supported_tracks = 0;
    const std::uint32_t tracks = std::min(across.length - 2 * kOuterLineDistance, kMaxTracks);
    for (std::uint32_t track = 0; track < tracks; ++track) {
        const std::size_t found_before = strokes.size();
        scan_track(image, horizontal, along,
                   across.start + spread_scan_offset(across.length, track, tracks), strokes);
        // A track counts once, however many strokes it crosses.
        if (strokes.size() > found_before) ++supported_tracks;
    }
    // Many strokes on one or two tracks are not enough, nor are three tracks with fewer than six
    // strokes between them.
    if (supported_tracks < kMinSupportedTracks || strokes.size() < kMinStrokes) return std::nullopt;

    // Stable, so strokes of equal width stay in scan order and the same image gives the same
    // point.
    std::ranges::stable_sort(strokes, {}, &Stroke::width);
    // Of an even number, the upper middle one: with six strokes, the fourth narrowest. It is a
    // real stroke and not an average, so its point and width belong together.
    const Stroke& median = strokes[strokes.size() / 2];
    return PaperEdgeSample{.point = median.point,
                           .column = column,
                           .row = row,
                           .sampled_strokes = strokes.size(),
                           .supported_tracks = supported_tracks,
                           .median_edge_width_px = median.width,
                           .horizontal = horizontal};
}

}  // namespace

PaperEdgeSamples sample_paper_edges(const RgbaImage& image) {
    PaperEdgeSamples edges{.width = image.width, .height = image.height};
    for (std::uint32_t row = 0; row < kGridCells; ++row) {
        for (std::uint32_t column = 0; column < kGridCells; ++column) {
            for (const bool horizontal : {true, false}) {
                // A cell without enough strokes leaves no entry, so a sample is placed by its own
                // `column` and `row` and not by its position in the list.
                if (const auto sample = sample_cell(image, column, row, horizontal)) {
                    edges.samples.push_back(*sample);
                }
            }
        }
    }
    return edges;
}

void PaperEdgeCache::insert(std::string draft_id, PaperEdgeSamples samples) {
    const std::lock_guard lock(mutex_);
    // Removing the old entry first keeps IDs unique and makes a renewed draft the newest.
    std::erase_if(entries_, [&](const auto& entry) { return entry.first == draft_id; });
    entries_.emplace_back(std::move(draft_id), std::move(samples));
    // An insertion adds at most one entry, so dropping one is enough. The draft inserted longest
    // ago goes; a lookup does not renew it.
    if (entries_.size() > kMaxCachedDrafts) entries_.pop_front();
}

std::optional<PaperEdgeSamples> PaperEdgeCache::find(std::string_view draft_id) const {
    const std::lock_guard lock(mutex_);
    for (const auto& [id, samples] : entries_) {
        // Returns a copy made under the lock, which a later insertion cannot change or remove.
        if (id == draft_id) return samples;
    }
    return std::nullopt;
}

}  // namespace talvine::mcp::paper::focus
