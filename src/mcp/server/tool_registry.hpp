#pragma once

#include <map>
#include <string_view>

#include "mcp/server/tool_catalog.hpp"
#include "mcp/tools/connections.hpp"

namespace talvine::mcp {

struct Tool {
    /// As `tools/list` shows it.
    json::Value definition;
    ToolGate gate = ToolGate::None;
    decltype(tools::Connection::run) run;
};

/// By name, which is the order of the tool list.
using ToolRegistry = std::map<std::string_view, Tool>;

/// The tools on offer. Without `rsi_mode`, nothing in them betrays the improvement tasks.
ToolRegistry tool_router(bool rsi_mode);

/// Whether a call names an improvement-task tool, or binds another tool to a task.
bool uses_improvement_tasks(std::string_view name, const json::Value& arguments);

}  // namespace talvine::mcp
