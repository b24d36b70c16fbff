/*
 * Identifies a process by more than its id, which the system may give to another one later.
 * `capture` takes the identity of a live process, `toJson` and `fromJson` carry it through a
 * record, and `isRunning` captures the same id again and compares the start marks.
 */
#include "updater/process_identity.hpp"

#include <algorithm>
#include <limits>

#include "base/json/value.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "platform/process.hpp"
#include "updater/platform_files.hpp"
#include "updater/records.hpp"

namespace talvine::updater {
namespace {

constexpr std::size_t kMaxExecutableBytes = 32'768;
constexpr std::size_t kMaxStartMarkBytes = 200;
constexpr std::size_t kBootIdBytes = 36;

// Has to hold before an id is cast to `int`: 4294967297 would otherwise turn into 1.
bool isProcessId(std::int64_t pid) {
    return pid >= 1 && pid <= std::numeric_limits<std::int32_t>::max();
}

bool isDigits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, is_ascii_digit);
}

bool isBootId(std::string_view text) {
    return text.size() == kBootIdBytes && text.find_first_not_of("0123456789abcdef-") == text.npos;
}

// Takes `windows:<digits>`, `linux:<boot id>:<digits>` or `macos:<digits>:<digits>`. `linux:5:77`
// fails, because a boot id has 36 characters.
bool isStartMark(std::string_view text) {
    if (text.size() > kMaxStartMarkBytes) return false;
    const auto fields = split(text, ":");
    if (!isDigits(fields.back())) return false;
    if (fields.size() == 2) return fields[0] == "windows";
    return fields.size() == 3 && ((fields[0] == "linux" && isBootId(fields[1])) ||
                                  (fields[0] == "macos" && isDigits(fields[1])));
}

}  // namespace

// An id out of range or a process that cannot be inspected is a failure; an id that no process has
// is an empty result.
UpdaterResult<std::optional<ProcessIdentity>> ProcessIdentity::capture(std::int64_t pid) {
    if (!isProcessId(pid)) return reject("invalid_process_identity");
    const auto inspected = platform::inspect_process(static_cast<int>(pid));
    if (!inspected) return reject("process_identity_denied");
    const std::optional<platform::ProcessInfo>& process = *inspected;
    if (!process) return std::nullopt;
    return ProcessIdentity{process->pid, normalised(process->executable), process->start_mark};
}

UpdaterResult<ProcessIdentity> ProcessIdentity::fromJson(const json::Ordered& object) {
    // A missing id becomes 0 and a missing executable an empty text, which the condition below
    // refuses with the same failure as other defects.
    const std::int64_t pid = positiveInteger(object, "pid").value_or(0);
    const std::string executable = requireString(object, "executable").value_or("");
    const std::string started = requireString(object, "started").value_or("");
    if (object.size() != 3 || !isProcessId(pid) || !executable.starts_with('/') ||
        executable.size() > kMaxExecutableBytes || !isStartMark(started)) {
        return reject("invalid_process_identity");
    }
    return ProcessIdentity{static_cast<int>(pid), executable, started};
}

json::Ordered ProcessIdentity::toJson() const {
    return {{"pid", pid}, {"executable", executable.string()}, {"started", started}};
}

bool ProcessIdentity::isRunning() const {
    // A process of ours can always be inspected, so one that cannot is a stranger with its id.
    const auto now = capture(pid).value_or(std::nullopt);
    // The id is the same by construction and the executable is not compared, so the start mark
    // alone tells the recorded process from a later one.
    return now && now->started == started;
}

}  // namespace talvine::updater
