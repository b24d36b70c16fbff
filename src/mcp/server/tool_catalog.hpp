#pragma once

#include <span>
#include <string_view>

namespace talvine::mcp {

/// What a client may assume of a tool. All but `None` also say that it stays on this computer.
enum class ToolHints { None, ClosedWorld, ReadOnly, Destructive };

/// The gate at which a tool's calls line up.
enum class ToolGate { None, Text, Render };

/// What is said of a tool, apart from its arguments.
struct ToolEntry {
    std::string_view name;
    ToolHints hints = ToolHints::None;
    ToolGate gate = ToolGate::None;
    bool needs_rsi_mode = false;
    /// Models act on its exact wording.
    std::string_view description;
};

std::span<const ToolEntry> tool_catalog();

}  // namespace talvine::mcp
