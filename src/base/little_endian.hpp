#pragma once

// Integers with their least significant byte first, in as many bytes as their type has.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>

#include "base/bytes.hpp"

namespace talvine::little_endian {

template <std::unsigned_integral Integer>
constexpr std::array<std::uint8_t, sizeof(Integer)> bytes_of(Integer value) {
    std::array<std::uint8_t, sizeof(Integer)> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return bytes;
}

constexpr std::array<std::uint8_t, 4> u32_bytes(std::uint32_t value) {
    return bytes_of(value);
}

template <std::unsigned_integral Integer>
void append(Bytes& out, Integer value) {
    talvine::append(out, bytes_of(value));
}

}  // namespace talvine::little_endian
