#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace talvine::mcp::experience {

/// A client's tags as they are stored and compared: trimmed, in lower case, distinct and sorted.
Result<std::vector<std::string>> check_tags(std::span<const std::string> tags);

/// Whether a tag lies outside the fixed vocabulary, so that only the host can tell if it applies.
bool is_extra_tag(std::string_view tag);

std::vector<std::string> collect_extra_tags(std::span<const std::string> tags);

}  // namespace talvine::mcp::experience
