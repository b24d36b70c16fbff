/*
 * Checks each append against the file's budget and the volume's free space before touching the
 * file.
 */
#include "mcp/storage/budget_writer.hpp"

#include <fmt/core.h>

#include "base/numeric.hpp"
#include "mcp/error.hpp"

namespace talvine::mcp::storage {

Result<> BudgetWriter::write(ByteSpan bytes) {
    const std::uint64_t end = saturating_add(length_, bytes.size());
    // With a budget of 100 and 90 bytes written, 10 more pass and 11 are refused.
    if (end > budget_ || !TRY(leaves_enough_free(bytes.size()))) {
        return refuse(
            fmt::format("Storage limit: export requests end offset {}, budget {}; inspect "
                        "storage_usage and plan_cleanup",
                        end, budget_));
    }
    TRY(file_.write_all(bytes));
    // Counted only after the write succeeded.
    length_ = end;
    return {};
}

Result<bool> BudgetWriter::leaves_enough_free(std::uint64_t growth) const {
    if (!policy_.min_free_bytes) return true;
    const std::uint64_t free = TRY(platform::free_space(policy_.home_dir));
    // Free space already below the minimum leaves zero growth, not a wrapped number.
    return saturating_sub(free, *policy_.min_free_bytes) >= growth;
}

}  // namespace talvine::mcp::storage
