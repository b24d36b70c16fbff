#pragma once

#include <string>
#include <string_view>

#include "base/json/value.hpp"

/// Members of a reply object, as they are quoted in the text that goes with it.
namespace talvine::mcp {

/// Compact JSON; "null" for a missing member.
inline std::string json_at(const json::Value& object, std::string_view key) {
    return json::dump(json::member(object, key));
}

/// The bare text; empty for a member that is none.
inline std::string_view text_at(const json::Value& object, std::string_view key) {
    return json::as_string(json::member(object, key)).value_or("");
}

}  // namespace talvine::mcp
