#pragma once

#include <array>
#include <cstdint>

namespace talvine::little_endian {

/// The bytes of a number, the least significant first.
constexpr std::array<std::uint8_t, 4> u32_bytes(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

}  // namespace talvine::little_endian
