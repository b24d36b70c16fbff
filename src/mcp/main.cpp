// talvine-mcp: lets an AI client write, review and export handwriting over standard input and
// output.

#include <fmt/core.h>

#include <cstdlib>

#include "mcp/error.hpp"
#include "mcp/server/session.hpp"
#include "platform/process.hpp"

int main() {
    talvine::platform::ignore_broken_pipes();
    const talvine::Result<> served = talvine::mcp::serve_stdio();
    if (served) return EXIT_SUCCESS;
    fmt::print(stderr, "Error: {}\n", talvine::mcp::error_report(served.error()));
    return EXIT_FAILURE;
}
