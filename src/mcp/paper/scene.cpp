#include "mcp/paper/scene.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <vector>

#include "base/median.hpp"
#include "core/imaging/blend.hpp"

namespace talvine::mcp::paper {
namespace {

/// Cells along each side of the image, and points along each side of a cell.
constexpr std::uint32_t kCells = 4;
constexpr std::uint32_t kCellPoints = 7;
/// A lens spreads a printed edge over at least this many pixels.
constexpr float kSoftEdgeWidth = 2;
/// Cells that differ by this many levels were lit unevenly.
constexpr int kUnevenLevels = 13;

bool is_sharp_everywhere(const focus::PaperEdgeSamples& edges) {
    std::bitset<kCells> columns;
    std::bitset<kCells> rows;
    for (const focus::PaperEdgeSample& sample : edges.samples) {
        if (!(sample.median_edge_width_px < kSoftEdgeWidth)) return false;
        columns.set(sample.column);
        rows.set(sample.row);
    }
    return columns.all() && rows.all();
}

/// The middle of one of the equal steps into which the points divide a side.
std::uint32_t point_position(std::uint32_t cell, std::uint32_t point, std::uint64_t length) {
    const std::uint64_t step = cell * kCellPoints + point;
    return static_cast<std::uint32_t>((2 * step + 1) * length / (2 * kCells * kCellPoints));
}

/// One channel of a cell's paper: the median, which the few points on a ruling do not move.
int cell_level(const RgbaImage& image, std::uint32_t column, std::uint32_t row,
               std::uint8_t Rgba::*channel) {
    std::vector<std::uint8_t> levels;
    for (std::uint32_t down = 0; down < kCellPoints; ++down) {
        for (std::uint32_t across = 0; across < kCellPoints; ++across) {
            Rgba pixel = kOpaqueWhite;
            imaging::blend_pixel(pixel, image.at(point_position(column, across, image.width),
                                                 point_position(row, down, image.height)));
            levels.push_back(pixel.*channel);
        }
    }
    return *upper_median(std::move(levels));
}

bool is_evenly_lit(const RgbaImage& image) {
    return std::ranges::all_of(std::array{&Rgba::r, &Rgba::g, &Rgba::b}, [&](auto channel) {
        std::vector<int> levels;
        for (std::uint32_t row = 0; row < kCells; ++row) {
            for (std::uint32_t column = 0; column < kCells; ++column) {
                levels.push_back(cell_level(image, column, row, channel));
            }
        }
        const auto [darkest, lightest] = std::ranges::minmax(levels);
        return lightest - darkest < kUnevenLevels;
    });
}

}  // namespace

inputs::PaperScene check_cell_grid(const focus::PaperEdgeSamples& edges, const RgbaImage& image) {
    return is_sharp_everywhere(edges) && is_evenly_lit(image) ? inputs::PaperScene::CleanNotes
                                                              : inputs::PaperScene::Photographed;
}

}  // namespace talvine::mcp::paper
