#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "base/resource_limits.hpp"

/// What each target defines. Any input may be refused; none may crash, throw, hang or allocate
/// without bound.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

/// libFuzzer's own mutation of `size` bytes in a buffer of `max_size`. Returns the new size.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

namespace talvine::fuzz {

/// So small that a slow or large run means that a limit was not heeded.
inline constexpr ResourceLimits kLimits{.max_pixels = 250'000,
                                        .max_text_chars = 10'000,
                                        .max_pages = 3,
                                        .max_file_bytes = 1 << 20,
                                        .max_archive_bytes = 1 << 20};

/// Makes the input a finding unless `holds`.
inline void require(bool holds, const char* promise) {
    if (!holds) throw std::logic_error(promise);
}

}  // namespace talvine::fuzz
