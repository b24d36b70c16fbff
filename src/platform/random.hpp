#pragma once

#include <concepts>
#include <cstddef>
#include <cstring>

#include "base/bytes.hpp"
#include "base/uuid.hpp"

namespace talvine::platform {

/// Unpredictable bytes from the system's random source, fit for tokens. Rendering never uses
/// these: it draws from its seed.
Bytes secure_random_bytes(std::size_t count);

/// A version 4 UUID.
Uuid random_uuid();

/// A seed from the system's random source, for a job that names none.
template <std::unsigned_integral Seed>
Seed random_seed() {
    Seed seed = 0;
    std::memcpy(&seed, secure_random_bytes(sizeof seed).data(), sizeof seed);
    return seed;
}

}  // namespace talvine::platform
