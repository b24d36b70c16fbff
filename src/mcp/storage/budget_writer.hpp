#pragma once

#include <cstdint>

#include "mcp/storage/policy.hpp"

namespace talvine::mcp::storage {

/// Appends to an empty file, but not beyond the storage limits.
class BudgetWriter {
public:
    /// `budget` is the largest length that the file may reach.
    BudgetWriter(const Policy& policy, platform::File& file, std::uint64_t budget)
        : policy_(policy), file_(file), budget_(budget) {}

    /// Writes all of the bytes, or refuses before writing any.
    Result<> write(ByteSpan bytes);

private:
    /// Asked anew for each write, since other programs fill the volume too.
    Result<bool> leaves_enough_free(std::uint64_t growth) const;

    const Policy& policy_;
    platform::File& file_;
    std::uint64_t budget_;
    std::uint64_t length_ = 0;
};

}  // namespace talvine::mcp::storage
