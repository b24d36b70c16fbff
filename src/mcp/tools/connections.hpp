#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "base/json/value.hpp"
#include "mcp/server/tool_call.hpp"

namespace talvine::mcp::tools {

/// A handler, with what follows from the type of its arguments.
struct Connection {
    std::string_view name;
    json::Value input_schema;
    /// Reads the arguments and runs the handler.
    std::function<Result<ToolResult>(ToolCall&, const json::Value& arguments)> run;
};

std::vector<Connection> connections();

}  // namespace talvine::mcp::tools
