#pragma once

// The records that the application exchanges with the engine.

#include <optional>

#include "base/json/fwd.hpp"
#include "desk/models/failure.hpp"
#include "desk/models/ordered_map.hpp"
#include "desk/models/upload.hpp"

namespace talvine::desk {

enum class TaskPhase { pending, processing, cancelling, completed, failed, cancelled };

std::optional<TaskPhase> taskPhaseFromWire(const QString& name);
QString wireName(TaskPhase phase);

constexpr bool isTerminal(TaskPhase phase) {
    return phase >= TaskPhase::completed;
}

/// One reading of a task's status.
struct EngineTask {
    TaskPhase phase = TaskPhase::pending;
    int progress = 0;  ///< Percent.
    int pagesCompleted = 0;
    std::optional<QString> stage;
    std::optional<QString> errorCode;
    std::optional<QString> message;

    static Outcome<EngineTask> fromJson(const json::Ordered& reply);
    /// The phase that a status reply names, if it is a known one.
    static std::optional<TaskPhase> phaseOf(const json::Ordered& reply);
};

/// What an engine can do beyond rendering. All false until it has said otherwise.
struct EngineCapabilities {
    bool taskCancellation = false;
    bool taskSubmissionId = false;  ///< It accepts a task id chosen by the client.
    bool fineEdit = false;
    bool localFonts = false;
    bool exportBlur = false;
    bool previewPage = false;  ///< It renders a single preview page on request.

    bool operator==(const EngineCapabilities&) const = default;
};

/// The engine's version reply.
struct EngineInfo {
    QString version;
    EngineCapabilities capabilities;

    static Outcome<EngineInfo> fromJson(const json::Ordered& reply);
};

/// Files by form field name.
using Uploads = OrderedMap<Upload>;

/// One generation, as a value: later edits of the workspace cannot change it.
struct GenerationRequest {
    Fields fields;
    Uploads uploads;
};

}  // namespace talvine::desk
