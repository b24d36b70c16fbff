#pragma once

#include <cstdint>

#include "core/imaging/image.hpp"

/// The memory of pages, kept by each thread between its pages and its jobs: mapping a page afresh
/// costs a page fault every few kilobytes, as much as drawing much of it. What a thread keeps goes
/// when the thread ends, or when it calls `release_page_memory`, which also gives back what the
/// thread keeps elsewhere for drawing its pages.
namespace talvine::imaging {

/// Two pages of A4 at 300 dots an inch.
inline constexpr std::uint64_t kKeptPageBytes = std::uint64_t{72} << 20;

/// An image of that size with every pixel `fill`, in memory that this thread kept when it has
/// enough.
RgbaImage reused_image(std::uint32_t width, std::uint32_t height, Rgba fill);
/// Keeps the image's memory for this thread's next `reused_image`, while all that it keeps stays
/// within `kKeptPageBytes`.
void keep_page_memory(RgbaImage&& image);
/// Gives back all that the calling thread keeps for its pages, for a thread that goes idle.
void release_page_memory();

/// Has every later `release_page_memory` call `let_go`, which gives back memory that the calling
/// thread keeps for its pages in a working store of its own. Returns true, so that a store can
/// register itself as the program starts.
bool release_also(void (*let_go)());

}  // namespace talvine::imaging
