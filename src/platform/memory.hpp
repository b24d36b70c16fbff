#pragma once

#include <cstddef>

namespace talvine::platform {

/// Asks for huge pages behind memory that was just allocated and is about to be filled. Touching a
/// 35 MB page image for the first time otherwise takes 8,500 page faults, which cost about as much
/// as rendering it. Only a hint, and ignored for small buffers.
void prefer_huge_pages(void* start, std::size_t bytes);

}  // namespace talvine::platform
