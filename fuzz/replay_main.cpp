// Stands in for libFuzzer in ordinary builds: runs a target once on each file named.

#include <cstdio>
#include <cstdlib>
#include <span>

#include "base/bytes.hpp"
#include "support/temp_dir.hpp"
#include "target.hpp"

/// A replay mutates nothing, but a target's own mutator must link.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* /*data*/, std::size_t size,
                                        std::size_t /*max_size*/) {
    return size;
}

int main(int argc, char** argv) {
    for (const char* path : std::span(argv + 1, argv + argc)) {
        std::fprintf(stderr, "Running %s\n", path);
        const talvine::Bytes input = talvine::to_bytes(talvine::test::slurp(path));
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    return argc > 1 ? EXIT_SUCCESS : EXIT_FAILURE;
}
