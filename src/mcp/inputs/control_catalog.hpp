#pragma once

#include <string_view>

#include "base/json/fwd.hpp"

/// The rendering controls that a client may tune. A name that is not listed here cannot be set.
namespace talvine::mcp::controls {

/// Groups by name, each an object of control entries by name. An entry has a "type", and as they
/// apply "min", "max", "step", "maxLength", "values", "unit", "default" and "description".
const json::Value& catalog();

/// The controls of a group; null if there is no such group.
const json::Value* find_group(std::string_view group);

/// The entry of a control; null if there is no such control.
const json::Value* find_control(std::string_view control);

bool is_in_group(std::string_view control, std::string_view group);

}  // namespace talvine::mcp::controls
