#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/value.hpp"
#include "base/result.hpp"

namespace talvine::mcp {

/// The answer to a tool call.
struct ToolResult {
    /// Items made by the `*_item` functions below.
    std::vector<json::Value> content;
    std::optional<json::Value> structured_content;
    bool is_error = false;
};

json::Value text_item(std::string text);
json::Value png_item(std::string png_base64);
json::Value jpeg_item(std::string jpeg_base64);
/// A file embedded in the reply.
json::Value resource_item(std::string uri, std::string_view mime_type, std::string blob_base64);

/// A success that carries `value`, and its compact JSON as the one text item.
ToolResult json_tool_result(json::Value value);
/// The same with a text of the tool's own.
ToolResult json_tool_result(json::Value value, std::string text);

/// Adds a text item to a success, and `value` to its structured content under `key`.
void append_section(ToolResult& result, std::string text, const char* key, json::Value value);

/// A failure whose one item is the error's text.
ToolResult error_result(const CoreError& error);

/// The result as the protocol sends it.
json::Value to_wire(ToolResult result);

}  // namespace talvine::mcp
