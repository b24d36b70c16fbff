#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/parameters.hpp"
#include "mcp/review/pixels.hpp"
#include "mcp/review/reply.hpp"

/// Whether a page looks like the work of one hand and one pen.
namespace talvine::mcp::review::consistency {

/// Two things on a page that are worth comparing. It says how they differ, not that they clash.
struct ConsistencyFinding {
    /// One region that holds both, or else one for each.
    std::vector<Region> regions;
    json::Value measurements;
};

struct Findings {
    std::optional<ConsistencyFinding> adjacent_rows;
    std::optional<ConsistencyFinding> illustration;
};

Result<Findings> check_consistency(const Inspection& inspection, const Parameters& params,
                                   bool include_rows);

/// The entry of a reply that has the client look at a finding.
json::Value preview_arguments(const ConsistencyFinding& finding, const PageAddress& page,
                              std::string_view inspect);

/// The two neighbouring rows whose letters differ most in shape or in height.
std::optional<ConsistencyFinding> compare_adjacent_rows(std::vector<engine::RowGlyph> glyphs,
                                                        const Parameters& params, CanvasSize page);

/// The ink of the page's first drawing, and that of the writing nearest to it.
Result<std::optional<ConsistencyFinding>> compare_illustration(
    const Inspection& inspection, std::span<const engine::RowGlyph> glyphs,
    const Parameters& params);

/// `both` with a margin if that can be shown unreduced, else a square around each of `points`.
std::vector<Region> preview_regions(const Box& both, std::array<PaperPoint, 2> points, float margin,
                                    CanvasSize page);

}  // namespace talvine::mcp::review::consistency
