/*
 * Lists running processes from /proc and replaces the current program with another.
 */
#include "platform/programs.hpp"

#include <unistd.h>

#include "base/number_text.hpp"
#include "platform/paths.hpp"

namespace talvine::platform {

int parent_pid() {
    return ::getppid();
}

OsResult<std::vector<ProcessInfo>> running_processes() {
    const auto entries = TRY(list_directory("/proc"));
    std::vector<ProcessInfo> processes;
    for (const std::filesystem::path& entry : entries) {
        const auto pid = parse_integer<int>(entry.filename().native());
        // /proc also holds names such as "meminfo", which are no process ids.
        if (!pid) continue;
        // A process that has ended since the listing, or may not be inspected, is left out rather
        // than failing the whole list.
        if (auto process = inspect_process(*pid).value_or(std::nullopt)) {
            processes.push_back(*std::move(process));
        }
    }
    return processes;
}

OsError become_program(const std::filesystem::path& program, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), program.string());
    // Filled only after the insertion above, which can move the strings these point into.
    std::vector<char*> pointers;
    for (std::string& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    ::execv(program.c_str(), pointers.data());
    // Reached only on failure, since a successful execv does not return.
    return last_os_error().value();
}

}  // namespace talvine::platform
