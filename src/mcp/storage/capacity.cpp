/*
 * Guards large writes with a lock file and a measure of the room that the limits leave.
 * check_capacity takes the lock before it measures, so no other holder of the lock can use up that
 * room in between. A refusal after that gives the lock back on return.
 */
#include "mcp/storage/capacity.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "base/numeric.hpp"
#include "mcp/error.hpp"

namespace talvine::mcp::storage {

Result<StorageLock> lock_exports(const Policy& policy) {
    constexpr std::string_view kBusy =
        "Storage busy: retry when the current import, export or cleanup ends";
    TRY(check_exports_dir(policy));
    platform::File file = TRY(open_lock_file(policy.home_dir));
    auto locked = file.try_lock();
    // A lock held elsewhere comes back as false, not as an error. It is made into one here, so
    // that both cases share the refusal below and carry a cause.
    if (locked && !*locked) locked = platform::os_error(std::errc::operation_would_block);
    if (!locked) return refuse(kBusy, locked.error());
    return StorageLock{std::move(file)};
}

Result<std::uint64_t> home_size(const std::filesystem::path& dir) {
    std::uint64_t total = 0;
    std::vector<std::filesystem::path> pending{dir};
    while (!pending.empty()) {
        const auto entries = TRY(platform::list_directory(pending.back()));
        pending.pop_back();
        for (const std::filesystem::path& entry : entries) {
            const auto metadata = TRY(platform::metadata_if_exists(entry));
            // A file that vanished after the listing has no metadata and is passed over, so it
            // does not fail the whole count.
            if (!metadata || metadata->kind == platform::FileKind::Symlink) continue;
            if (metadata->kind == platform::FileKind::Directory) {
                pending.push_back(entry);
            } else {
                total = saturating_add(total, metadata->size);
            }
        }
    }
    return total;
}

Result<std::uint64_t> available_capacity(const Policy& policy) {
    // The maximum stands for no limit, and the tighter limit wins. With 700 of 1000 home bytes
    // used, 300 remain; with 500 free and 300 to be kept, 200 remain, so the answer is 200.
    std::uint64_t available = std::numeric_limits<std::uint64_t>::max();
    if (policy.max_home_bytes) {
        available = saturating_sub(*policy.max_home_bytes, TRY(home_size(policy.home_dir)));
    }
    if (policy.min_free_bytes) {
        const std::uint64_t free = TRY(platform::free_space(policy.home_dir));
        available = std::min(available, saturating_sub(free, *policy.min_free_bytes));
    }
    return available;
}

Result<StorageLock> check_capacity(const Policy& policy, std::uint64_t requested) {
    StorageLock lock = TRY(lock_exports(policy));
    const std::uint64_t available = TRY(available_capacity(policy));
    if (available >= requested) return lock;
    return refuse(
        fmt::format("Storage limit: {} requested, {} available for imports; inspect "
                    "storage_usage and plan_cleanup",
                    requested, available));
}

}  // namespace talvine::mcp::storage
