/*
 * Joins the tool connections with their catalog entries by name and builds the map of tools on
 * offer. A connection without a catalog entry is left out without an error. One key list serves
 * both to strip schemas and to recognise calls bound to a task, so the two agree.
 */
#include "mcp/server/tool_registry.hpp"

#include <algorithm>
#include <array>

namespace talvine::mcp {
namespace {

constexpr std::array kTaskKeys{"rsi_decision_id", "rsi_task_id"};

const ToolEntry* find_entry(std::string_view name) {
    const auto catalog = tool_catalog();
    const auto found = std::ranges::find(catalog, name, &ToolEntry::name);
    return found == catalog.end() ? nullptr : &*found;
}

json::Value definition(const ToolEntry& entry, json::Value input_schema) {
    json::Value tool{{"name", entry.name},
                     {"description", entry.description},
                     {"inputSchema", std::move(input_schema)}};
    if (entry.hints != ToolHints::None) tool["annotations"]["openWorldHint"] = false;
    if (entry.hints == ToolHints::ReadOnly) tool["annotations"]["readOnlyHint"] = true;
    if (entry.hints == ToolHints::Destructive) tool["annotations"]["destructiveHint"] = true;
    return tool;
}

void hide_task_keys(json::Value& input_schema) {
    const auto properties = input_schema.find("properties");
    // A schema without properties has no keys to hide and stays as it is.
    if (properties == input_schema.end()) return;
    for (const char* key : kTaskKeys)
        properties->erase(key);
}

}  // namespace

ToolRegistry tool_router(bool rsi_mode) {
    ToolRegistry registry;
    for (auto& [name, input_schema, run] : tools::connections()) {
        const ToolEntry* entry = find_entry(name);
        if (entry == nullptr || (entry->needs_rsi_mode && !rsi_mode)) continue;
        // This has to come before the schema is moved into the definition below.
        if (!rsi_mode) hide_task_keys(input_schema);
        registry.emplace(
            name, Tool{definition(*entry, std::move(input_schema)), entry->gate, std::move(run)});
    }
    return registry;
}

// Looks in the catalog and not in a registry, so a tool that was left out without the mode is
// still recognised.
bool uses_improvement_tasks(std::string_view name, const json::Value& arguments) {
    const ToolEntry* entry = find_entry(name);
    return (entry != nullptr && entry->needs_rsi_mode) ||
           std::ranges::any_of(kTaskKeys, [&](const char* key) { return arguments.contains(key); });
}

}  // namespace talvine::mcp
