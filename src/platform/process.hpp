#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/os_error.hpp"

namespace talvine::platform {

/// One run of a process: a later process that reuses the id has another start mark.
struct ProcessInfo {
    int pid = 0;
    std::filesystem::path executable;
    std::string start_mark;  ///< "linux:<boot id>:<start time in clock ticks>".

    bool operator==(const ProcessInfo&) const = default;
};

/// Nothing when no such process runs (one that has ended but is not reaped yet included); an
/// error when it runs but may not be inspected.
OsResult<std::optional<ProcessInfo>> inspect_process(int pid);

[[nodiscard]] int current_pid();
[[nodiscard]] unsigned current_user_id();
/// Whether the effective user is root.
[[nodiscard]] bool is_elevated();

/// Makes a write to a closed pipe or socket fail instead of ending the program. Every
/// long-running program calls it first.
void ignore_broken_pipes();

/// Opens /dev/null in place of each standard stream that is closed. Otherwise the next file or
/// socket would get that stream's number, and be read or written as if it were the stream.
void reserve_standard_streams();

/// Raises the soft limit on open descriptors to the hard limit, where the system lets it: a server
/// that holds a descriptor for each client runs out at the common soft limit of 1,024.
void raise_descriptor_limit();
/// How many descriptors the process may have open.
[[nodiscard]] std::uint64_t descriptor_limit();

/// Lowers the limit on the memory that the process may map to `bytes`, where it is higher.
void limit_address_space(std::uint64_t bytes);
/// Lowers the limit on the processor time that the process may use to `limit`, where it is
/// higher. Past it the process gets SIGXCPU, which ends it, and a second later SIGKILL.
void limit_processor_time(std::chrono::seconds limit);

/// Reads and discards standard input until it ends or fails.
void drain_standard_input();

}  // namespace talvine::platform
