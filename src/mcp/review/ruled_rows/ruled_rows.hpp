#pragma once

#include <string_view>

#include "mcp/inputs/paper_layout.hpp"
#include "mcp/review/pixels.hpp"
#include "mcp/review/reply.hpp"

/// Whether the writing sits cleanly between the printed lines of ruled paper.
namespace talvine::mcp::review::ruled_rows {

/// The status of a row whose ink touches a printed line.
inline constexpr std::string_view kContactStatus = "ink_near_or_across_ruling";

/// The clearances, the start and the letter height of every row with writing. Missing evidence is
/// reported in the rows; only cancellation fails.
Result<json::Value> measure_rows(const PaperLayout& paper_layout, const Inspection& inspection);

/// A summary of `measure_rows`, with the row to look at first.
json::Value row_report(const json::Value& measurement, const PageAddress& page);

}  // namespace talvine::mcp::review::ruled_rows
