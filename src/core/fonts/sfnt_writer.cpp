/*
 * Builds a font file around one face: the header, a directory of table records, then the padded
 * tables. `write_face` sorts the tables and fills directory and body side by side, so each record
 * can state where its table starts. The whole-file checksum comes last, because it covers all the
 * bytes before it.
 */
#include "core/fonts/sfnt_writer.hpp"

#include <algorithm>
#include <bit>

#include "base/big_endian.hpp"

namespace talvine::fonts::sfnt {
namespace {

using big_endian::append_u16;
using big_endian::append_u32;

/// Where `head` keeps the word that makes the whole file sum to `kFileChecksum`.
constexpr std::size_t kAdjustmentOffset = 8;
constexpr std::uint32_t kFileChecksum = 0xB1B0AFBA;

// Rounds up to whole 32-bit words: 5 becomes 8, and 8 stays 8.
std::size_t padded(std::size_t size) {
    return (size + 3) / 4 * 4;
}

// The sum wraps modulo 2^32. It reads whole words, so the size must be a multiple of four, which
// padding the tables ensures.
std::uint32_t checksum(ByteSpan words) {
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < words.size(); at += 4) {
        sum += big_endian::u32_at(words, at);
    }
    return sum;
}

Bytes header_of(const Directory& face) {
    const auto count = static_cast<std::uint16_t>(face.tables.size());
    // The largest power of two that is not above the count. With 10 tables this is 8, and the
    // three search fields become 128, 3 and 32.
    const std::uint16_t searched = std::bit_floor(count);
    Bytes header;
    append_u32(header, face.magic);
    append_u16(header, count);
    append_u16(header, searched * kTableRecordBytes);
    append_u16(header, std::countr_zero(searched));
    append_u16(header, (count - searched) * kTableRecordBytes);
    return header;
}

}  // namespace

std::uint64_t written_size(const Directory& face) {
    std::uint64_t size = kHeaderBytes;
    for (const Table& table : face.tables) {
        size += kTableRecordBytes + padded(table.data.size());
    }
    return size;
}

Bytes write_face(Directory face) {
    // Readers may search the directory by binary search, so tags must ascend. Being stable, the
    // sort keeps tables of equal tags in their given order.
    std::ranges::stable_sort(face.tables, {}, &Table::tag);
    const std::size_t body_offset = kHeaderBytes + face.tables.size() * kTableRecordBytes;

    Bytes file = header_of(face);
    Bytes body;
    std::optional<std::size_t> adjustment_at;
    for (const auto& [tag, data] : face.tables) {
        const std::size_t start = body.size();
        append(body, data);
        body.resize(padded(body.size()));
        if (tag == "head" && !adjustment_at) {
            // Both the table's checksum and the file's are defined with this word as zero, so it
            // must be cleared before either sum is taken.
            std::fill_n(&body[start + kAdjustmentOffset], 4, 0);
            adjustment_at = body_offset + start + kAdjustmentOffset;
        }
        append(file, as_bytes(tag));
        // The table was appended last, so the rest of the body from `start` on is this table and
        // its padding. The length recorded below leaves the padding out.
        append_u32(file, checksum(ByteSpan(body).subspan(start)));
        append_u32(file, body_offset + start);
        append_u32(file, data.size());
    }
    append(file, body);

    if (adjustment_at) {
        Bytes adjustment;
        // The word still counts as zero in the sum, so storing the wrapped difference brings the
        // total to `kFileChecksum`.
        append_u32(adjustment, kFileChecksum - checksum(file));
        std::ranges::copy(adjustment, &file[*adjustment_at]);
    }
    return file;
}

}  // namespace talvine::fonts::sfnt
