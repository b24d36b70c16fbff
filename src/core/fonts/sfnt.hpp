#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"

/// The container format of TrueType and OpenType files and their collections.
namespace talvine::fonts::sfnt {

/// Of a face and of a collection alike.
inline constexpr std::size_t kHeaderBytes = 12;
inline constexpr std::size_t kTableRecordBytes = 16;

/// Where a face's directory says that a table lies in the file.
struct TableRecord {
    std::string_view tag;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

/// One table of a face. Both members point into the font file's bytes.
struct Table {
    std::string_view tag;
    ByteSpan data;
};

struct Directory {
    /// Tells TrueType outlines from CFF ones.
    std::uint32_t magic = 0;
    /// Without those that reach beyond the end of the file.
    std::vector<Table> tables;

    /// The table's bytes; empty when the face has no such table.
    ByteSpan find(std::string_view tag) const;
};

bool is_collection(ByteSpan file);
/// 0 for a file that is no font.
std::uint32_t face_count(ByteSpan file);

/// A table of the first face, from as much of the file as holds its directory.
std::optional<TableRecord> locate_table(ByteSpan file_start, std::string_view tag);

/// Reads the table directory of one face, and checks the tables that every face needs.
/// Fails with `invalid_font`.
Result<Directory> read_face(ByteSpan file, std::uint32_t face_index);

}  // namespace talvine::fonts::sfnt
