#pragma once

// Integers with their most significant byte first. Readers do not check the bounds.

#include <cstddef>
#include <cstdint>

#include "base/bytes.hpp"

namespace talvine::big_endian {

inline std::uint16_t u16_at(ByteSpan bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

inline std::uint32_t u32_at(ByteSpan bytes, std::size_t offset) {
    return std::uint32_t{u16_at(bytes, offset)} << 16 | u16_at(bytes, offset + 2);
}

inline void append_u16(Bytes& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value));
}

inline void append_u32(Bytes& bytes, std::uint32_t value) {
    append_u16(bytes, static_cast<std::uint16_t>(value >> 16));
    append_u16(bytes, static_cast<std::uint16_t>(value));
}

}  // namespace talvine::big_endian
