/*
 * Process-wide setup comes before `serve_main`, whose outcome decides the exit status: an error is
 * printed to stderr and the process exits with failure.
 */
#include <cstdio>
#include <cstdlib>

#include "engine/serve.hpp"
#include "platform/process.hpp"

int main() {
    talvine::platform::ignore_broken_pipes();
    talvine::platform::raise_descriptor_limit();
    talvine::platform::reserve_standard_streams();
    const auto served = talvine::engine::serve_main();
    if (served) return EXIT_SUCCESS;
    std::fprintf(stderr, "Error: %s\n", served.error().debug_form().c_str());
    return EXIT_FAILURE;
}
