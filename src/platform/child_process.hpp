#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "platform/file.hpp"
#include "platform/os_error.hpp"

namespace talvine::platform {

/// What a child gets as one of its standard streams.
enum class Stream { Inherit, Null, Pipe };

enum class Lifetime {
    /// Killed when its `ChildProcess` is destroyed, and by the kernel when the *thread* that
    /// started it ends, however that happens.
    Bound,
    /// Runs on in a session of its own.
    Independent,
};

struct Command {
    std::filesystem::path program{};  ///< A path: `PATH` is not searched, and no shell is involved.
    std::vector<std::string> arguments{};
    /// Changes to the inherited environment; no value removes the variable.
    std::map<std::string, std::optional<std::string>> environment{};
    std::optional<std::filesystem::path> working_dir{};
    Stream input = Stream::Null;
    Stream output = Stream::Null;
    Stream errors = Stream::Inherit;
    Lifetime lifetime = Lifetime::Bound;
    std::optional<std::uint64_t> max_address_space_bytes{};
};

/// How a process ended: by itself with a code, or by a signal.
struct ExitStatus {
    std::optional<int> code;
    std::optional<int> signal;
    /// The most memory that it held at once, in KiB.
    std::uint64_t peak_memory_kib = 0;

    [[nodiscard]] bool success() const { return code == 0; }
};

/// A started program. It inherits no descriptor but its three standard streams.
class ChildProcess {
public:
    /// Fails with the cause when the program cannot be executed.
    static OsResult<ChildProcess> spawn(const Command& command);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ~ChildProcess();

    [[nodiscard]] int pid() const { return pid_; }

    /// Our ends of the streams that are pipes; the others are not open.
    File& input() { return input_; }
    File& output() { return output_; }
    File& errors() { return errors_; }

    OsResult<ExitStatus> wait();
    /// Nothing when the child still runs after `timeout`; zero only looks.
    OsResult<std::optional<ExitStatus>> wait_for(std::chrono::milliseconds timeout);

    /// Send SIGTERM and SIGKILL, unless the child is known to have ended.
    void terminate();
    void kill();

private:
    ChildProcess(int pid, Lifetime lifetime) : pid_(pid), lifetime_(lifetime) {}

    OsResult<> reap(int options);
    void send(int signal);

    int pid_;
    Lifetime lifetime_;
    std::optional<ExitStatus> status_;
    File input_;
    File output_;
    File errors_;
};

/// Waits until a read of `file` would not block. False when `timeout` passes first.
OsResult<bool> wait_readable(const File& file, std::chrono::milliseconds timeout);

struct RunLimits {
    std::chrono::milliseconds timeout;
    std::uint64_t max_output_bytes = kNoSizeLimit;
};

struct RunOutput {
    ExitStatus status;
    Bytes output;
    /// Its standard error, when the command made that a pipe.
    Bytes errors{};
};

/// Runs a program to its end, feeding it `input` while collecting its standard output, and its
/// standard error when that is a pipe. Beyond a limit it is killed, and the error is
/// `std::errc::timed_out` or `std::errc::file_too_large`; the output limit holds for each stream.
OsResult<RunOutput> run(Command command, ByteSpan input, const RunLimits& limits);

}  // namespace talvine::platform
