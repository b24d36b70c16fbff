#pragma once

#include <optional>
#include <string>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "core/document/word/media.hpp"

namespace talvine::document::word_xml {

/// The XML parts of a Word package that hold or shape its text.
struct Parts {
    Bytes document;
    std::optional<Bytes> numbering;
    std::optional<Bytes> styles;
    std::optional<Bytes> footnotes;
    std::optional<Bytes> endnotes;
};

struct Body {
    std::string text;
    /// Whether something other than a picture was left out.
    bool unsupported_content = false;
    /// Whether a table that the notation cannot hold was written a line a row.
    bool table_as_lines = false;
};

/// The document as writing text, under the limits of `media`: a line for each paragraph and table
/// row, then the notes that it refers to.
Result<Body> read_parts(const Parts& parts, word_media::WordMedia& media);

}  // namespace talvine::document::word_xml
