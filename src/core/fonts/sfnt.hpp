#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"

/// The container format of TrueType and OpenType files and their collections.
namespace talvine::fonts::sfnt {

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

/// Reads the table directory of one face, and checks the tables that every face needs.
/// Fails with `invalid_font`.
Result<Directory> read_face(ByteSpan file, std::uint32_t face_index);

}  // namespace talvine::fonts::sfnt
