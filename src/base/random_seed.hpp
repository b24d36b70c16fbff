#pragma once

#include <concepts>
#include <cstring>

#include "base/uuid.hpp"

namespace talvine {

/// A seed from the operating system's random source, for a job that names none.
template <std::unsigned_integral Seed>
Seed random_seed() {
    Seed seed = 0;
    std::memcpy(&seed, secure_random_bytes(sizeof seed).data(), sizeof seed);
    return seed;
}

}  // namespace talvine
