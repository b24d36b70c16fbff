#pragma once

#include <optional>

#include "mcp/review/pixels.hpp"

namespace talvine::mcp::review {

/// The surroundings of the first place where no blank pixel row parts a table from the text after
/// it.
std::optional<Region> table_clearance_region(const Inspection& inspection, float font_size);

}  // namespace talvine::mcp::review
