#pragma once

#include <cstddef>
#include <cstdint>

#include "base/bytes.hpp"

namespace talvine::imaging {

enum class ByteOrder { Little, Big };

/// A file's bytes, read as integers. Reads beyond the end give nothing, never a fault.
struct BinaryView {
    ByteSpan bytes;
    ByteOrder order = ByteOrder::Little;

    bool holds(std::uint64_t offset, std::uint64_t length) const {
        return offset <= bytes.size() && length <= bytes.size() - offset;
    }
    /// Empty unless all of the range is there.
    ByteSpan slice(std::uint64_t offset, std::uint64_t length) const {
        return holds(offset, length) ? bytes.subspan(offset, length) : ByteSpan{};
    }
    /// An unsigned integer of up to four bytes; 0 beyond the end.
    std::uint32_t read(std::uint64_t offset, std::size_t length) const {
        const ByteSpan field = slice(offset, length);
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < field.size(); ++i) {
            value = value << 8 | field[order == ByteOrder::Big ? i : length - 1 - i];
        }
        return value;
    }
    std::uint8_t u8(std::uint64_t offset) const {
        return static_cast<std::uint8_t>(read(offset, 1));
    }
    std::uint16_t u16(std::uint64_t offset) const {
        return static_cast<std::uint16_t>(read(offset, 2));
    }
    std::uint32_t u32(std::uint64_t offset) const { return read(offset, 4); }
};

}  // namespace talvine::imaging
