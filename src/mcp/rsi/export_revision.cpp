/*
 * Loads the task and returns its selected revision, after refusing a task of another draft, one
 * that has selected nothing and a request for a different revision.
 */
#include "mcp/rsi/export_revision.hpp"

#include <fmt/core.h>

#include "mcp/drafts/database.hpp"
#include "mcp/error.hpp"
#include "mcp/rsi/store.hpp"

namespace talvine::mcp::rsi {

Result<std::uint32_t> task_export_revision(const std::filesystem::path& database,
                                           std::string_view task_id, std::string_view draft_id,
                                           std::optional<std::uint32_t> requested) {
    sqlite::Database db = TRY(drafts::connect(database));
    const Task task = TRY(load_task(db, task_id));
    if (task.draft_id != draft_id) return refuse("RSI task belongs to a different draft");
    if (!task.selected_revision) return refuse("RSI task has no selected revision");
    // With revision 3 selected, a request for 3 or for none gives 3, and a request for 4 is
    // refused, not silently replaced.
    if (requested && requested != task.selected_revision) {
        return refuse(
            fmt::format("RSI task selected revision {}. Use its export_arguments or omit revision.",
                        *task.selected_revision));
    }
    return *task.selected_revision;
}

}  // namespace talvine::mcp::rsi
