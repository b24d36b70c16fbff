/*
 * Answers at three depths: without a group it lists the group names, with a group it returns that
 * group's controls, and with a draft as well it adds the values in force and their revision.
 * current_values collects the values of the whole draft in one flat object, from which the handler
 * picks those that the group names.
 */
#include "base/json/record.hpp"
#include "mcp/engine/control_mapping.hpp"
#include "mcp/engine/draft_fonts.hpp"
#include "mcp/error.hpp"
#include "mcp/inputs/control_catalog.hpp"
#include "mcp/tools/handlers.hpp"

namespace talvine::mcp::tools {
namespace {

json::Value group_index() {
    json::Value groups = json::Value::array();
    for (const auto& group : controls::catalog().items())
        groups.push_back(group.key());
    return {{"groups", std::move(groups)}};
}

/// The value in force of every control, by name, among other entries.
Result<json::Value> current_values(const drafts::DraftSettings& settings) {
    const json::Value& tuned = settings.controls;
    const Parameters params = TRY(controls::effective_parameters(settings, 1, tuned));
    // The parameters come first because the entries below replace those of the same name.
    json::Value values = json::to_value(params);
    // The style's ink stands in when no ink was tuned or the tuned one is not a string.
    values["ink"] = json::as_string(json::member(tuned, "ink")).value_or(settings.style.ink);
    values["ink_alpha"] = params.fill.back();
    values["font"] = engine::current_font(settings);
    values["paper"] = tuned.value("paper", json::to_value(settings.style.paper));
    // Without a paper layout, width and height stay as the parameters gave them, if they did.
    if (const auto& paper = settings.paper_layout) {
        values["width"] = paper->width;
        values["height"] = paper->height;
    }
    return values;
}

}  // namespace

Result<ToolResult> describe_controls(ToolCall& call, const inputs::Describe& arguments) {
    if (arguments.revision && !arguments.draft_id) return refuse("revision requires draft_id");
    if (!arguments.group) {
        // A draft without a group is refused and not answered with the index, which would ignore
        // the draft.
        if (arguments.draft_id) return refuse("Select a group to inspect values");
        return json_tool_result(group_index());
    }
    const json::Value* group = controls::find_group(*arguments.group);
    if (group == nullptr) return refuse("Unknown group; omit group for index");

    json::Value reply{{"group", *arguments.group}, {"controls", *group}};
    if (arguments.draft_id) {
        const drafts::DraftSettings settings = TRY(drafts::load_settings_at(
            call.server().database, *arguments.draft_id, arguments.revision));
        const json::Value values = TRY(current_values(settings));
        for (const auto& control : group->items()) {
            reply["values"][control.key()] = json::member(values, control.key());
        }
        // The revision that was really loaded, which tells a client that named none what the
        // values belong to.
        reply["revision"] = settings.revision;
    }
    return json_tool_result(std::move(reply));
}

}  // namespace talvine::mcp::tools
