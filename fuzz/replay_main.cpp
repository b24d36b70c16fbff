// Stands in for libFuzzer in ordinary builds: runs a target once on each file named.

#include <cstdio>
#include <cstdlib>
#include <span>

#include "base/bytes.hpp"
#include "support/temp_dir.hpp"
#include "target.hpp"

int main(int argc, char** argv) {
    for (const char* path : std::span(argv + 1, argv + argc)) {
        std::fprintf(stderr, "Running %s\n", path);
        const talvine::Bytes input = talvine::to_bytes(talvine::test::slurp(path));
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    return argc > 1 ? EXIT_SUCCESS : EXIT_FAILURE;
}
