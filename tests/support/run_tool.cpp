#include "support/run_tool.hpp"

#include <stdexcept>

#include "platform/child_process.hpp"

namespace talvine::test {

std::string run_tool(const std::vector<std::string>& command, ByteSpan input) {
    const auto result = platform::run({.program = "/usr/bin/env", .arguments = command}, input,
                                      {.timeout = std::chrono::minutes(1)});
    const std::string output(result ? as_text(result->output) : "");
    if (!result || !result->status.success())
        throw std::runtime_error(command.front() + " failed: " + output);
    return output;
}

}  // namespace talvine::test
