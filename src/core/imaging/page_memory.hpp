#pragma once

#include <cstdint>

#include "core/imaging/image.hpp"

/// The memory of pages, kept by each thread between its pages and its jobs: mapping a page afresh
/// costs a page fault every few kilobytes, as much as drawing much of it. What a thread keeps goes
/// when the thread ends, or when it calls `release_page_memory`.
namespace talvine::imaging {

/// Two pages of A4 at 300 dots an inch.
inline constexpr std::uint64_t kKeptPageBytes = std::uint64_t{72} << 20;

/// An image of that size with every pixel `fill`, in memory that this thread kept when it has
/// enough.
RgbaImage reused_image(std::uint32_t width, std::uint32_t height, Rgba fill);
/// Keeps the image's memory for this thread's next `reused_image`, while all that it keeps stays
/// within `kKeptPageBytes`.
void keep_page_memory(RgbaImage&& image);
void release_page_memory();

}  // namespace talvine::imaging
