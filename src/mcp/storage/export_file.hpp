#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mcp/experience/application.hpp"
#include "mcp/storage/budget_writer.hpp"

/// An export is registered, written to a staging file, and then published: renamed inside the
/// transaction that marks it delivered. So a crash leaves either a registered staging file, which
/// cleanup can remove, or a complete file under its final name.
namespace talvine::mcp::storage {

/// What an export is recorded as.
struct ExportRecord {
    std::string draft_id;
    std::uint32_t revision = 0;
    /// "pdf" or "zip".
    std::string format;
    std::optional<std::string> rsi_task_id;
    std::optional<std::vector<std::string>> applied_experience_ids;
};

struct WrittenPages {
    std::uint64_t count = 0;
    /// Each has the very pixels of its newest review.
    bool pixel_matched = false;
};

/// Writes the whole file. It runs under the storage lock.
using PageWriter = std::function<Result<WrittenPages>(BudgetWriter&)>;

struct ExportResult {
    std::string id;
    std::filesystem::path path;
    /// The published file, still open.
    platform::File file;
    std::uint64_t pages = 0;
    /// Present when experience ids were declared.
    std::optional<experience::application::Report> report;
};

/// After a failure neither a file nor a row of the export is left.
Result<ExportResult> write_export(const Policy& policy, const std::filesystem::path& database,
                                  const ExportRecord& record, const PageWriter& write_pages);

}  // namespace talvine::mcp::storage
