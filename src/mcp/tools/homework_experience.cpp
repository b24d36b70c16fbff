/*
 * Connects the homework experience tools to the functions that do their work. Each handler passes
 * the server's database and the untouched arguments on, and TRY returns an error before
 * json_tool_result can wrap a value as the reply.
 */
#include "mcp/experience/lifecycle.hpp"
#include "mcp/experience/lookup.hpp"
#include "mcp/tools/handlers.hpp"

namespace talvine::mcp::tools {

Result<ToolResult> search_homework_experience(ToolCall& call, const experience::Search& arguments) {
    return json_tool_result(TRY(experience::search_rules(call.server().database, arguments)));
}

// No transaction is opened at this level, so whatever must be stored together has to be kept
// together inside record_rules.
Result<ToolResult> record_homework_experience(ToolCall& call, const experience::Record& arguments) {
    return json_tool_result(TRY(experience::record_rules(call.server().database, arguments)));
}

Result<ToolResult> read_homework_experience(ToolCall& call, const experience::Read& arguments) {
    return json_tool_result(TRY(experience::read_rule(call.server().database, arguments)));
}

Result<ToolResult> validate_homework_experience(ToolCall& call,
                                                const experience::Validate& arguments) {
    return json_tool_result(TRY(experience::validate_rule(call.server().database, arguments)));
}

Result<ToolResult> retire_homework_experience(ToolCall& call, const experience::Retire& arguments) {
    return json_tool_result(TRY(experience::retire_rule(call.server().database, arguments)));
}

}  // namespace talvine::mcp::tools
