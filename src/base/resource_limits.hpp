#pragma once

#include <cstdint>

namespace talvine {

/// The budgets that a caller hands to every render and import.
struct ResourceLimits {
    /// The largest width × height of a page, a decoded image or a rendered PDF page.
    std::uint64_t max_pixels = 0;
    /// The longest text, in code points.
    std::uint64_t max_text_chars = 0;
    /// The most pages of one job, and the highest page that can be previewed.
    std::uint64_t max_pages = 0;
    /// The largest uploaded file or decoded inline image.
    std::uint64_t max_file_bytes = 0;
    /// The most that an archive may unpack to.
    std::uint64_t max_archive_bytes = 0;
};

}  // namespace talvine
