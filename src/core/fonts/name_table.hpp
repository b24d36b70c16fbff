#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.hpp"

namespace talvine::fonts {

/// The names in a font's `name` table, whose bytes must outlive it. A damaged table has fewer
/// names, or none.
class NameTable {
public:
    explicit NameTable(ByteSpan table);

    /// The full name: "Chinese (English)" when the font has both.
    std::optional<std::string> display_name() const;
    std::vector<std::string> family_names() const;
    /// Empty when the font has none.
    std::string postscript_name() const;

private:
    struct Record {
        std::uint16_t name_id;
        /// A Windows language id; 0 on the Unicode platform.
        std::uint16_t language;
        ByteSpan utf16;
    };

    /// Only those that are encoded as Unicode.
    std::vector<Record> records_;
    /// ASCII. Of an older font this may be the only name that can be read.
    ByteSpan macintosh_postscript_name_;
};

}  // namespace talvine::fonts
