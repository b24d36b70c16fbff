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
struct TaskStatus {
    static constexpr std::string_view kPending = "pending";
    static constexpr std::string_view kProcessing = "processing";
    /// Asked to stop while it ran; its run has not ended yet.
    static constexpr std::string_view kCancelling = "cancelling";
    static constexpr std::string_view kCompleted = "completed";
    static constexpr std::string_view kFailed = "failed";
    static constexpr std::string_view kCancelled = "cancelled";
};

/// The stages that are not also statuses.
struct TaskStage {
    static constexpr std::string_view kQueued = "queued";
    static constexpr std::string_view kRendering = "rendering";
    static constexpr std::string_view kExporting = "exporting";
    static constexpr std::string_view kInterrupted = "interrupted";
};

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

    bool is_pending() const { return task_status == TaskStatus::kPending; }
    bool is_running() const {
        return task_status == TaskStatus::kProcessing || task_status == TaskStatus::kCancelling;
    }
    /// Every task that is not active is terminal.
    bool is_active() const { return is_pending() || is_running(); }
};

json::Record<Task> describe(json::Tag<Task>);

/// The stored form: the text `json::to_text` writes, put together without a tree, since every
/// change of a task writes it.
std::string record_text(const Task& task);

/// A lower-case hyphenated UUID: the only form in which a client may choose a task's id.
bool is_canonical_task_id(std::string_view text);

}  // namespace talvine::engine::tasks
