#pragma once

#include <optional>
#include <string_view>

#include "base/json/fwd.hpp"
#include "mcp/inputs/paper_layout.hpp"
#include "mcp/inputs/style.hpp"

namespace talvine::mcp::experience {

/// The search for homework rules that a save suggests. There is none for other writing, nor for
/// homework on an imported paper that is not a photograph.
std::optional<json::Value> experience_search_hint(const inputs::Style& style,
                                                  const std::optional<PaperLayout>& paper,
                                                  std::string_view prepared,
                                                  std::string_view source);

}  // namespace talvine::mcp::experience
