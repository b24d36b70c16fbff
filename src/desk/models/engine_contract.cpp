/*
 * Translates the engine's JSON replies into typed records. A task reply is read phase first, since
 * a reply with an unknown phase is refused whatever else it holds; then come its counts and
 * optional texts, and the first one that cannot be read ends the reading. The version reply yields
 * the engine's version and a set of yes-or-no capabilities.
 */
#include "desk/models/engine_contract.hpp"

#include <array>

#include "base/numeric.hpp"
#include "desk/models/json_reading.hpp"

namespace talvine::desk {
namespace {

// Indexed by the value of `TaskPhase`, so the names must stay in the order of the enumerators;
// both conversions below rely on it.
constexpr std::array<const char*, 6> kPhaseNames = {"pending",   "processing", "cancelling",
                                                    "completed", "failed",     "cancelled"};
constexpr int kMaxPagesCompleted = 1'000'000;

const json::Ordered& wireStatus(const json::Ordered& reply) {
    return firstMember(reply, {"task_status", "status"});
}

// A null value counts as 0 and a value that is not a number is an error, but a number out of range
// is only clamped: with `most` at 100, 150 gives 100 and -5 gives 0. An error names the first of
// `keys`, whichever of them was present.
Outcome<int> readCount(const json::Ordered& reply, std::initializer_list<std::string_view> keys,
                       int most) {
    const json::Ordered& value = firstMember(reply, keys);
    if (value.is_null()) return 0;
    const auto number = json::as_f64(value);
    if (!number) return typeError(*keys.begin(), "a number");
    return clamp_to(saturate_cast<int>(*number), 0, most);
}

}  // namespace

std::optional<TaskPhase> taskPhaseFromWire(const QString& name) {
    // "error" is a second spelling of `failed`; `wireName` gives back "failed" for both.
    if (name == "error") return TaskPhase::failed;
    for (std::size_t index = 0; index < kPhaseNames.size(); ++index) {
        if (name == kPhaseNames[index]) return static_cast<TaskPhase>(index);
    }
    return std::nullopt;
}

QString wireName(TaskPhase phase) {
    return kPhaseNames[static_cast<std::size_t>(phase)];
}

std::optional<TaskPhase> EngineTask::phaseOf(const json::Ordered& reply) {
    return taskPhaseFromWire(textForm(wireStatus(reply)));
}

Outcome<EngineTask> EngineTask::fromJson(const json::Ordered& reply) {
    const auto phase = phaseOf(reply);
    if (!phase) {
        return failure(Failure::Kind::Api, "Unknown task status: " + textForm(wireStatus(reply)));
    }
    EngineTask task{*phase};
    task.progress = TRY(readCount(reply, {"task_progress", "progress"}, 100));
    task.stage = TRY(optionalText(reply, {"task_stage"}));
    task.pagesCompleted = TRY(readCount(reply, {"pages_completed"}, kMaxPagesCompleted));
    task.errorCode = TRY(optionalText(reply, {"error_code"}));
    task.message = TRY(optionalText(reply, {"error_message", "message"}));
    return task;
}

Outcome<EngineInfo> EngineInfo::fromJson(const json::Ordered& reply) {
    if (!reply.is_object()) return formatError("Expected a JSON object");
    const QString version = TRY(optionalText(reply, {"version"})).value_or(QString());
    // The answer is a plain bool, so an odd capability entry cannot make the whole reply fail.
    const auto has = [&](std::string_view key) {
        return isTrue(json::member(json::member(reply, "capabilities"), key));
    };
    return EngineInfo{version,
                      {.taskCancellation = has("task_cancellation"),
                       .taskSubmissionId = has("task_submission_id"),
                       .fineEdit = has("fine_edit"),
                       .localFonts = has("local_fonts"),
                       .exportBlur = has("export_blur"),
                       .previewPage = has("preview_page")}};
}

}  // namespace talvine::desk
