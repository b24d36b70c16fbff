#pragma once

#include <cstdint>
#include <filesystem>

#include "mcp/storage/policy.hpp"

/// Admission of large writes: one at a time across all processes, and only while there is room.
namespace talvine::mcp::storage {

/// The right to make a large write. It lasts until this is destroyed.
struct StorageLock {
    platform::File file;
};

/// Takes the lock without waiting.
Result<StorageLock> lock_exports(const Policy& policy);

/// The lengths of all files below `dir`. Links are neither followed nor counted.
Result<std::uint64_t> home_size(const std::filesystem::path& dir);

/// How many more bytes the limits allow; the largest number when none is set.
Result<std::uint64_t> available_capacity(const Policy& policy);

/// Admits an import of `requested` bytes. Keep the lock until they are written.
Result<StorageLock> check_capacity(const Policy& policy, std::uint64_t requested);

}  // namespace talvine::mcp::storage
