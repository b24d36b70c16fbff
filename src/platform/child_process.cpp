#include "platform/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <thread>
#include <utility>

#include "base/numeric.hpp"
#include "platform/process.hpp"
#include "platform/system_call.hpp"

namespace talvine::platform {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kExecFailedStatus = 127;
constexpr int kFirstFreeDescriptor = 3;
constexpr milliseconds kExitPollInterval{2};
constexpr std::size_t kPipeReadStep = 64 * 1024;

struct Pipe {
    File read_end;
    File write_end;
};

/// A parent whose own standard streams are closed is handed their numbers for new descriptors,
/// which the child would then overwrite while it sets up its streams.
OsResult<File> above_standard_streams(File file) {
    if (file.descriptor() >= kFirstFreeDescriptor) return file;
    return File(TRY(system_call(
        [&] { return ::fcntl(file.descriptor(), F_DUPFD_CLOEXEC, kFirstFreeDescriptor); })));
}

OsResult<Pipe> make_pipe() {
    std::array<int, 2> ends{};
    TRY(system_call([&] { return ::pipe2(ends.data(), O_CLOEXEC); }));
    Pipe pipe{File(ends[0]), File(ends[1])};
    pipe.read_end = TRY(above_standard_streams(std::move(pipe.read_end)));
    pipe.write_end = TRY(above_standard_streams(std::move(pipe.write_end)));
    return pipe;
}

struct StreamEnds {
    File child;
    File parent;
};

OsResult<StreamEnds> open_stream(Stream stream, int number) {
    StreamEnds ends;
    if (stream == Stream::Null) {
        File null(TRY(system_call([] { return ::open("/dev/null", O_RDWR | O_CLOEXEC); })));
        ends.child = TRY(above_standard_streams(std::move(null)));
    } else if (stream == Stream::Pipe) {
        Pipe pipe = TRY(make_pipe());
        ends = {std::move(pipe.write_end), std::move(pipe.read_end)};
        if (number == STDIN_FILENO) std::swap(ends.child, ends.parent);
    }
    return ends;
}

/// Strings in the form `execve` takes them.
class StringTable {
public:
    explicit StringTable(std::vector<std::string> strings) : strings_(std::move(strings)) {
        for (std::string& string : strings_) {
            pointers_.push_back(string.data());
        }
        pointers_.push_back(nullptr);
    }
    StringTable(const StringTable&) = delete;

    [[nodiscard]] char* const* data() const { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};

std::vector<std::string> arguments_of(const Command& command) {
    std::vector<std::string> arguments{command.program.string()};
    arguments.insert(arguments.end(), command.arguments.begin(), command.arguments.end());
    return arguments;
}

std::vector<std::string> environment_of(const Command& command) {
    std::vector<std::string> entries;
    for (char** inherited = environ; *inherited != nullptr; ++inherited) {
        const std::string entry = *inherited;
        if (!command.environment.contains(entry.substr(0, entry.find('=')))) {
            entries.push_back(entry);
        }
    }
    for (const auto& [name, value] : command.environment) {
        if (value) entries.push_back(name + "=" + *value);
    }
    return entries;
}

/// Runs between `fork` and `exec`, where only async-signal-safe calls are allowed. False leaves
/// the cause in `errno`.
bool prepare_child(const Command& command, const std::array<StreamEnds, 3>& streams, int parent) {
    for (std::size_t number = 0; number < streams.size(); ++number) {
        const File& end = streams[number].child;
        if (end.is_open() && ::dup2(end.descriptor(), static_cast<int>(number)) < 0) return false;
    }
    // For descriptors that some library opened without close-on-exec; old kernels lack the call.
    ::close_range(kFirstFreeDescriptor, ~0U, CLOSE_RANGE_CLOEXEC);

    sigset_t no_signals;
    ::sigemptyset(&no_signals);
    ::sigprocmask(SIG_SETMASK, &no_signals, nullptr);
    std::signal(SIGPIPE, SIG_DFL);

    if (command.working_dir && ::chdir(command.working_dir->c_str()) != 0) return false;
    if (command.max_address_space_bytes) {
        const rlimit limit{*command.max_address_space_bytes, *command.max_address_space_bytes};
        // EPERM means that the inherited limit is the stricter one.
        if (::setrlimit(RLIMIT_AS, &limit) != 0 && errno != EPERM) return false;
    }
    if (command.lifetime == Lifetime::Independent) return ::setsid() >= 0;
    return ::prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && ::getppid() == parent;
}

milliseconds time_until(Clock::time_point deadline) {
    return std::max(std::chrono::ceil<milliseconds>(deadline - Clock::now()), milliseconds{0});
}

/// False when nothing became ready in time.
OsResult<bool> poll_until(std::span<pollfd> watched, Clock::time_point deadline) {
    return TRY(system_call([&] {
               const auto wait = std::min<std::int64_t>(time_until(deadline).count(), INT32_MAX);
               return ::poll(watched.data(), watched.size(), static_cast<int>(wait));
           })) > 0;
}

/// Writes what the pipe takes now, and closes it after the last byte or when the reader is gone.
void feed(File& pipe, ByteSpan& rest) {
    const auto written =
        system_call([&] { return ::write(pipe.descriptor(), rest.data(), rest.size()); });
    if (written) rest = rest.subspan(static_cast<std::size_t>(*written));
    const bool broken = !written && !written.error().is(std::errc::operation_would_block);
    if (broken || rest.empty()) pipe.close();
}

/// Appends what the pipe holds now, and closes it at its end.
OsResult<> collect(File& pipe, Bytes& output) {
    const std::size_t filled = output.size();
    output.resize(filled + kPipeReadStep);
    const std::size_t count = TRY(pipe.read(std::span(output).subspan(filled)));
    output.resize(filled + count);
    if (count == 0) pipe.close();
    return {};
}

}  // namespace

OsResult<ChildProcess> ChildProcess::spawn(const Command& command) {
    const char* program = TRY(c_path(command.program));
    const StringTable arguments(arguments_of(command));
    const StringTable environment(environment_of(command));
    std::array<StreamEnds, 3> streams;
    streams[STDIN_FILENO] = TRY(open_stream(command.input, STDIN_FILENO));
    streams[STDOUT_FILENO] = TRY(open_stream(command.output, STDOUT_FILENO));
    streams[STDERR_FILENO] = TRY(open_stream(command.errors, STDERR_FILENO));
    // A successful exec closes this pipe; a failed one sends its errno through it.
    Pipe report = TRY(make_pipe());
    if (command.input == Stream::Pipe) ignore_broken_pipes();

    const int parent = current_pid();
    const int pid = TRY(system_call(::fork));
    if (pid == 0) {
        if (prepare_child(command, streams, parent)) {
            ::execve(program, arguments.data(), environment.data());
        }
        const int cause = errno;
        (void)!::write(report.write_end.descriptor(), &cause, sizeof cause);
        ::_exit(kExecFailedStatus);
    }

    ChildProcess child(pid, command.lifetime);
    report.write_end.close();
    if (const Bytes cause = TRY(report.read_end.read_to_end()); cause.size() == sizeof(int)) {
        OsError error;
        std::memcpy(&error.number, cause.data(), cause.size());
        (void)child.wait();
        return fail(error);
    }
    child.input_ = std::move(streams[STDIN_FILENO].parent);
    child.output_ = std::move(streams[STDOUT_FILENO].parent);
    child.errors_ = std::move(streams[STDERR_FILENO].parent);
    return child;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, 0)),
      lifetime_(other.lifetime_),
      status_(other.status_),
      input_(std::move(other.input_)),
      output_(std::move(other.output_)),
      errors_(std::move(other.errors_)) {}

ChildProcess::~ChildProcess() {
    if (pid_ == 0) return;
    if (lifetime_ == Lifetime::Bound) kill();
    (void)reap(lifetime_ == Lifetime::Bound ? 0 : WNOHANG);
}

OsResult<> ChildProcess::reap(int options) {
    if (status_) return {};
    int status = 0;
    rusage usage{};
    if (TRY(system_call([&] { return ::wait4(pid_, &status, options, &usage); })) == 0) return {};
    status_ = WIFEXITED(status) ? ExitStatus{WEXITSTATUS(status), std::nullopt}
                                : ExitStatus{std::nullopt, WTERMSIG(status)};
    status_->peak_memory_kib = saturate_cast<std::uint64_t>(usage.ru_maxrss);
    return {};
}

OsResult<ExitStatus> ChildProcess::wait() {
    TRY(reap(0));
    return *status_;
}

OsResult<std::optional<ExitStatus>> ChildProcess::wait_for(milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        TRY(reap(WNOHANG));
        if (status_ || Clock::now() >= deadline) return status_;
        std::this_thread::sleep_for(kExitPollInterval);
    }
}

void ChildProcess::send(int signal) {
    // Once the child is reaped its id may belong to a stranger.
    if (pid_ != 0 && !status_) ::kill(pid_, signal);
}

void ChildProcess::terminate() {
    send(SIGTERM);
}

void ChildProcess::kill() {
    send(SIGKILL);
}

OsResult<bool> wait_readable(const File& file, milliseconds timeout) {
    std::array watched{pollfd{file.descriptor(), POLLIN, 0}};
    return poll_until(watched, Clock::now() + timeout);
}

OsResult<RunOutput> run(Command command, ByteSpan input, const RunLimits& limits) {
    const auto deadline = Clock::now() + limits.timeout;
    command.input = command.output = Stream::Pipe;
    command.lifetime = Lifetime::Bound;
    ChildProcess child = TRY(ChildProcess::spawn(command));
    TRY(system_call([&] { return ::fcntl(child.input().descriptor(), F_SETFL, O_NONBLOCK); }));

    Bytes output;
    Bytes errors;
    while (child.output().is_open() || child.errors().is_open()) {
        // `poll` skips the negative descriptor of a closed pipe.
        std::array watched{pollfd{child.input().descriptor(), POLLOUT, 0},
                           pollfd{child.output().descriptor(), POLLIN, 0},
                           pollfd{child.errors().descriptor(), POLLIN, 0}};
        const bool ready = TRY(poll_until(watched, deadline));
        if (!ready || Clock::now() > deadline) return os_error(std::errc::timed_out);
        if (watched[0].revents != 0) feed(child.input(), input);
        if (watched[1].revents != 0) TRY(collect(child.output(), output));
        if (watched[2].revents != 0) TRY(collect(child.errors(), errors));
        if (std::max(output.size(), errors.size()) > limits.max_output_bytes) {
            return os_error(std::errc::file_too_large);
        }
    }
    child.input().close();
    const auto status = TRY(child.wait_for(time_until(deadline)));
    if (!status) return os_error(std::errc::timed_out);
    return RunOutput{*status, std::move(output), std::move(errors)};
}

}  // namespace talvine::platform
