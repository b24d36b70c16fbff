#include "platform/process.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <sstream>

#include "platform/file.hpp"
#include "platform/system_call.hpp"

namespace talvine::platform {
namespace {

/// Field numbers of /proc/<pid>/stat, as in proc(5).
constexpr int kStateField = 3;
constexpr int kStartTimeField = 22;

constexpr std::size_t kBootIdLength = 36;

/// Assumed when the limit cannot be read.
constexpr std::uint64_t kCommonDescriptorLimit = 1024;

/// The start time of a live process, or nothing when it has ended.
OsResult<std::optional<std::string>> start_ticks(const std::filesystem::path& proc_dir) {
    const auto stat = read_text_file(proc_dir / "stat");
    if (!stat && (stat.error().not_found() || stat.error().is(std::errc::no_such_process))) {
        return std::nullopt;
    }
    // The name before the state is in parentheses and may itself hold blanks and parentheses.
    const std::string line = TRY(stat);
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string field;
    fields >> field;
    if (field == "Z" || field == "X") return std::nullopt;
    for (int number = kStateField; number < kStartTimeField; ++number) {
        fields >> field;
    }
    if (!fields) return os_error(std::errc::bad_message);
    return field;
}

}  // namespace

OsResult<std::optional<ProcessInfo>> inspect_process(int pid) {
    const std::filesystem::path proc_dir = "/proc/" + std::to_string(pid);
    const auto started = TRY(start_ticks(proc_dir));
    if (!started) return std::nullopt;

    std::error_code error;
    auto executable = std::filesystem::read_symlink(proc_dir / "exe", error);
    // An exiting process loses its executable a moment before its state shows it.
    if (error == std::errc::no_such_file_or_directory) return std::nullopt;
    if (TRY(start_ticks(proc_dir)) != started) return std::nullopt;
    TRY(check(error));

    const std::string boot_id =
        TRY(read_text_file("/proc/sys/kernel/random/boot_id")).substr(0, kBootIdLength);
    return ProcessInfo{pid, std::move(executable), "linux:" + boot_id + ":" + *started};
}

int current_pid() {
    return ::getpid();
}

unsigned current_user_id() {
    return ::geteuid();
}

bool is_elevated() {
    return current_user_id() == 0;
}

void ignore_broken_pipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

void reserve_standard_streams() {
    // Each call takes the lowest free number.
    int descriptor = 0;
    do {
        descriptor = ::open("/dev/null", O_RDWR);
    } while (descriptor >= 0 && descriptor <= STDERR_FILENO);
    if (descriptor >= 0) ::close(descriptor);
}

void raise_descriptor_limit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    // Refused only beyond what the kernel allows, which leaves the limit as it was.
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

void limit_address_space(std::uint64_t bytes) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0) return;
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, bytes);
    limit.rlim_max = std::min<rlim_t>(limit.rlim_max, bytes);
    ::setrlimit(RLIMIT_AS, &limit);
}

void limit_processor_time(std::chrono::seconds limit) {
    rlimit current{};
    if (::getrlimit(RLIMIT_CPU, &current) != 0) return;
    const auto seconds = static_cast<rlim_t>(std::max<std::chrono::seconds::rep>(limit.count(), 1));
    current.rlim_cur = std::min(current.rlim_cur, seconds);
    current.rlim_max = std::min(current.rlim_max, seconds + 1);
    ::setrlimit(RLIMIT_CPU, &current);
}

std::uint64_t descriptor_limit() {
    rlimit limit{};
    return ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : kCommonDescriptorLimit;
}

void drain_standard_input() {
    auto input = File::standard_input();
    std::array<std::uint8_t, 256> discarded{};
    while (input && input->read(discarded).value_or(0) > 0) {
    }
}

}  // namespace talvine::platform
