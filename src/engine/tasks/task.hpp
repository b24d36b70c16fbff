#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/json/fwd.hpp"

namespace talvine::engine::tasks {

/// The statuses of a task. They are texts rather than an enumeration because a stored status that
/// this version does not know must still load.
namespace status {
inline constexpr std::string_view kPending = "pending";
inline constexpr std::string_view kProcessing = "processing";
/// Asked to stop while it ran; its run has not ended yet.
inline constexpr std::string_view kCancelling = "cancelling";
inline constexpr std::string_view kCompleted = "completed";
inline constexpr std::string_view kFailed = "failed";
inline constexpr std::string_view kCancelled = "cancelled";
}  // namespace status

/// The stages that are not also statuses.
namespace stage {
inline constexpr std::string_view kQueued = "queued";
inline constexpr std::string_view kRendering = "rendering";
inline constexpr std::string_view kExporting = "exporting";
inline constexpr std::string_view kInterrupted = "interrupted";
}  // namespace stage

/// A generation task, as the store holds it.
struct Task {
    std::string task_id;
    std::string task_status;
    std::string task_stage;
    std::string task_message;
    /// Percent.
    std::uint8_t task_progress = 0;
    std::uint64_t pages_completed = 0;
    /// UNIX times in seconds.
    double created_at = 0;
    double updated_at = 0;
    std::optional<std::string> error_message;
    std::optional<std::string> error_code;
    std::optional<std::filesystem::path> result_file;
    std::optional<std::string> content_type;
    /// The name under which the result is downloaded.
    std::optional<std::string> filename;

    bool is_pending() const { return task_status == status::kPending; }
    bool is_running() const {
        return task_status == status::kProcessing || task_status == status::kCancelling;
    }
    /// Every task that is not active is terminal.
    bool is_active() const { return is_pending() || is_running(); }
};

json::Record<Task> describe(json::Tag<Task>);

/// A lower-case hyphenated UUID: the only form in which a client may choose a task's id.
bool is_canonical_task_id(std::string_view text);

}  // namespace talvine::engine::tasks
