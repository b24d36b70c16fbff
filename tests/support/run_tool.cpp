#include "support/run_tool.hpp"

#include <fmt/core.h>
#include <fmt/ranges.h>

#include <stdexcept>

#include "platform/child_process.hpp"

namespace talvine::test {
namespace {

/// Forty times a read of a full page, which takes seconds even when every core is busy with other
/// work; shorter than a test may take, so that a tool that hangs fails with its own message.
constexpr std::chrono::minutes kToolTimeout{2};

std::string how_it_ended(const platform::ExitStatus& status) {
    if (status.signal) return fmt::format("was killed by signal {}", *status.signal);
    return fmt::format("ended with status {}", status.code.value_or(-1));
}

}  // namespace

std::string run_tool(const std::vector<std::string>& command, ByteSpan input) {
    const auto result = platform::run(
        {.program = "/usr/bin/env", .arguments = command, .errors = platform::Stream::Pipe}, input,
        {.timeout = kToolTimeout});
    if (result && result->status.success()) return std::string(as_text(result->output));
    const std::string line = fmt::format("{}", fmt::join(command, " "));
    if (!result) throw std::runtime_error(line + " failed: " + result.error().message());
    throw std::runtime_error(fmt::format("{} {}; it wrote \"{}\" and said \"{}\"", line,
                                         how_it_ended(result->status), as_text(result->output),
                                         as_text(result->errors)));
}

bool can_read(std::string_view language) {
    try {
        return run_tool({"tesseract", "--list-langs"}).find(language) != std::string::npos;
    } catch (const std::runtime_error&) {
        return false;
    }
}

std::string read_text(ByteSpan png, std::string_view language, std::string_view layout) {
    // tesseract spreads a read over threads that spin while they wait for each other: among the
    // other tests, or on a machine busy with other work, a read of a few seconds then takes
    // minutes. One thread reads as fast alone and keeps its pace under load.
    return run_tool({"OMP_THREAD_LIMIT=1", "tesseract", "stdin", "stdout", "-l",
                     std::string(language), "--psm", std::string(layout)},
                    png);
}

}  // namespace talvine::test
