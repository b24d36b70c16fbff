#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "base/result.hpp"
#include "mcp/inputs/draft_tools.hpp"

namespace talvine::mcp::save {

inline constexpr std::size_t kMaxTitleChars = 150;

/// Refuses arguments that do not go together. Gives the style of the draft that the call creates,
/// or none when it saves into an existing one.
Result<std::optional<inputs::Style>> check_save_arguments(
    const inputs::Save& save, std::span<const std::string> bundled_fonts);

/// What the client chose, with the homework defaults for what it left open.
inputs::Style creation_style(const inputs::CreationStyle& requested,
                             std::span<const std::string> bundled_fonts);

}  // namespace talvine::mcp::save
