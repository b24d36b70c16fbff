/*
 * Advises the kernel about the whole 2 MiB pages inside a buffer, leaving out the partial ones at
 * its ends.
 */
#include "platform/memory.hpp"

#include <sys/mman.h>

#include <memory>

namespace talvine::platform {

void prefer_huge_pages(void* start, std::size_t bytes) {
    constexpr std::size_t kHugePageBytes = 2 << 20;
    // Moves `start` up to a boundary and shrinks `bytes` to match; null when no whole page fits.
    if (std::align(kHugePageBytes, kHugePageBytes, start, bytes)) {
        ::madvise(start, bytes - bytes % kHugePageBytes, MADV_HUGEPAGE);
    }
}

}  // namespace talvine::platform
