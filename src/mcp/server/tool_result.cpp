/*
 * Builds tool answers from content items and optional structured JSON, then turns them into one
 * wire object. Results from json_tool_result carry structured content and those from error_result
 * do not. Both append_section and to_wire go by its presence.
 */
#include "mcp/server/tool_result.hpp"

#include "mcp/error.hpp"

namespace talvine::mcp {

json::Value text_item(std::string text) {
    return {{"type", "text"}, {"text", std::move(text)}};
}

json::Value png_item(std::string png_base64) {
    return {{"type", "image"}, {"mimeType", "image/png"}, {"data", std::move(png_base64)}};
}

json::Value jpeg_item(std::string jpeg_base64) {
    return {{"type", "image"}, {"mimeType", "image/jpeg"}, {"data", std::move(jpeg_base64)}};
}

json::Value resource_item(std::string uri, std::string_view mime_type, std::string blob_base64) {
    json::Value resource{
        {"uri", std::move(uri)}, {"mimeType", mime_type}, {"blob", std::move(blob_base64)}};
    return {{"type", "resource"}, {"resource", std::move(resource)}};
}

ToolResult json_tool_result(json::Value value) {
    // The text is made first, because the next line moves the value away.
    std::string text = json::dump(value);
    return json_tool_result(std::move(value), std::move(text));
}

ToolResult json_tool_result(json::Value value, std::string text) {
    ToolResult result;
    result.content.push_back(text_item(std::move(text)));
    result.structured_content.emplace(std::move(value));
    return result;
}

// Without structured content only the text is added and the value is dropped. A key that is
// already there is overwritten.
void append_section(ToolResult& result, std::string text, const char* key, json::Value value) {
    result.content.push_back(text_item(std::move(text)));
    if (result.structured_content) (*result.structured_content)[key] = std::move(value);
}

ToolResult error_result(const CoreError& error) {
    ToolResult result{.is_error = true};
    result.content.push_back(text_item(error_text(error)));
    return result;
}

json::Value to_wire(ToolResult result) {
    json::Value wire{{"content", std::move(result.content)}, {"isError", result.is_error}};
    // The field is left out, not sent as null, when there is nothing structured.
    if (result.structured_content)
        wire["structuredContent"] = *std::move(result.structured_content);
    return wire;
}

}  // namespace talvine::mcp
