/*
 * Finds the faces and tables in TrueType, OpenType and collection files, and checks offsets
 * against the file before following them. A lookup goes from the file to the header of one face
 * and on to its table records; read_face then adds the table data and requires usable head, hhea
 * and maxp tables. locate_table stops at the records, so the start of a file can be enough for it.
 */
#include "core/fonts/sfnt.hpp"

#include <algorithm>
#include <cstddef>

#include "base/big_endian.hpp"

namespace talvine::fonts::sfnt {
namespace {

using big_endian::u16_at;
using big_endian::u32_at;

constexpr std::uint32_t kTrueTypeMagic = 0x00010000;
constexpr std::uint32_t kAppleMagic = 0x74727565;       // "true"
constexpr std::uint32_t kCffMagic = 0x4F54544F;         // "OTTO"
constexpr std::uint32_t kCollectionMagic = 0x74746366;  // "ttcf"

constexpr std::size_t kHeadBytes = 54;
constexpr std::size_t kHheaBytes = 36;
constexpr std::size_t kShortestMaxpBytes = 6;

auto invalid_font(const char* message) {
    return fail("invalid_font", message);
}

bool holds(ByteSpan bytes, std::uint64_t offset, std::uint64_t count) {
    // The sum is formed in 64 bits, where an offset and a length of 32 bits each cannot overflow.
    return offset + count <= bytes.size();
}

bool is_face_magic(ByteSpan face) {
    if (!holds(face, 0, 4)) return false;
    const std::uint32_t magic = u32_at(face, 0);
    return magic == kTrueTypeMagic || magic == kAppleMagic || magic == kCffMagic;
}

/// The file from the header of the face on.
Result<ByteSpan> locate_face(ByteSpan file, std::uint32_t index) {
    if (is_face_magic(file)) {
        if (index != 0) return invalid_font("face index is out of bounds");
        return file;
    }
    if (!is_collection(file)) return invalid_font("unknown magic");
    if (!holds(file, 0, kHeaderBytes)) return invalid_font("malformed font");
    const std::uint64_t count = u32_at(file, 8);
    // The whole offset list must fit, so that the entry of any index below count can be read.
    if (!holds(file, kHeaderBytes, 4 * count)) return invalid_font("malformed font");
    if (index >= count) return invalid_font("face index is out of bounds");

    const std::size_t offset = u32_at(file, kHeaderBytes + std::size_t{4} * index);
    if (offset > file.size()) return invalid_font("malformed font");
    if (!is_face_magic(file.subspan(offset))) return invalid_font("unknown magic");
    return file.subspan(offset);
}

Result<std::vector<TableRecord>> read_records(ByteSpan face) {
    if (!holds(face, 0, kHeaderBytes)) return invalid_font("malformed font");
    const std::size_t count = u16_at(face, 4);
    if (!holds(face, kHeaderBytes, count * kTableRecordBytes)) {
        return invalid_font("malformed font");
    }
    std::vector<TableRecord> records;
    for (std::size_t i = 0; i < count; ++i) {
        // A record holds tag, checksum, offset and length, four bytes each; the checksum is passed
        // over.
        const ByteSpan record = face.subspan(kHeaderBytes + i * kTableRecordBytes);
        records.push_back({as_text(record.first(4)), u32_at(record, 8), u32_at(record, 12)});
    }
    return records;
}

bool is_valid_head(ByteSpan head) {
    if (head.size() < kHeadBytes) return false;
    const std::uint32_t units_per_em = u16_at(head, 18);
    const std::uint32_t location_format = u16_at(head, 50);
    // Location format 0 stands for 16-bit glyph offsets and 1 for 32-bit ones.
    return units_per_em >= 16 && units_per_em <= 16384 && location_format <= 1;
}

bool is_valid_hhea(ByteSpan hhea) {
    return hhea.size() >= kHheaBytes;
}

bool is_valid_maxp(ByteSpan maxp) {
    if (maxp.size() < kShortestMaxpBytes) return false;
    const std::uint32_t version = u32_at(maxp, 0);
    const std::uint32_t glyph_count = u16_at(maxp, 4);
    // Version 0x5000 is the six-byte form used with CFF outlines, 0x10000 the longer TrueType
    // form.
    return (version == 0x5000 || version == 0x10000) && glyph_count > 0;
}

}  // namespace

ByteSpan Directory::find(std::string_view tag) const {
    const auto table = std::ranges::find(tables, tag, &Table::tag);
    return table == tables.end() ? ByteSpan{} : table->data;
}

bool is_collection(ByteSpan file) {
    return holds(file, 0, 4) && u32_at(file, 0) == kCollectionMagic;
}

std::uint32_t face_count(ByteSpan file) {
    // Only the first face is tried, so a later one within the count may still fail in read_face.
    if (!locate_face(file, 0)) return 0;
    return is_collection(file) ? u32_at(file, 8) : 1;
}

std::optional<TableRecord> locate_table(ByteSpan file_start, std::string_view tag) {
    // Of a collection, the first face is searched. The record's offset and length are not compared
    // with the bytes given, since the table may lie beyond them.
    const auto records = locate_face(file_start, 0).and_then(read_records);
    if (!records) return std::nullopt;
    const auto record = std::ranges::find(*records, tag, &TableRecord::tag);
    return record == records->end() ? std::nullopt : std::optional(*record);
}

Result<Directory> read_face(ByteSpan file, std::uint32_t face_index) {
    const ByteSpan face = TRY(locate_face(file, face_index));
    const std::vector<TableRecord> records = TRY(read_records(face));
    Directory directory{.magic = u32_at(face, 0)};
    for (const auto& [tag, offset, length] : records) {
        // Table offsets count from the start of the file, also in a collection, so they apply to
        // file and not to face. A table that runs past the end is left out; if it is a required
        // one, the checks below report it as missing.
        if (holds(file, offset, length)) {
            directory.tables.push_back({tag, file.subspan(offset, length)});
        }
    }

    if (!is_valid_head(directory.find("head"))) {
        return invalid_font("the head table is missing or malformed");
    }
    if (!is_valid_hhea(directory.find("hhea"))) {
        return invalid_font("the hhea table is missing or malformed");
    }
    if (!is_valid_maxp(directory.find("maxp"))) {
        return invalid_font("the maxp table is missing or malformed");
    }
    return directory;
}

}  // namespace talvine::fonts::sfnt
