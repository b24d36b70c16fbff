#pragma once

#include <span>
#include <string>

#include "base/json/value.hpp"
#include "base/result.hpp"

/// Every change of a draft's controls passes through here, so a stored control map holds only names
/// of the catalogue, with values that fit. All maps are JSON objects.
namespace talvine::mcp::controls {

/// Takes the controls out of their groups.
Result<json::Value> resolve_changes(const json::Value::object_t& changes);

/// `stored` with flat `changes` merged in; a null removes a control. `fonts` are the values that
/// the font control may take.
Result<json::Value> validate_changes(const json::Value& stored, const json::Value& changes,
                                     std::span<const std::string> fonts);

/// Whether two control maps differ in anything that can move a glyph.
bool changes_layout(const json::Value& before, const json::Value& after);

}  // namespace talvine::mcp::controls
