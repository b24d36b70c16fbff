#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "base/json/fwd.hpp"
#include "base/resource_limits.hpp"
#include "base/result.hpp"

namespace talvine::document {

/// A document as writing text. Its JSON form is {"text", "warnings"}.
struct ImportedDocument {
    /// Pictures of a Word document stand in it as inline images.
    std::string text;
    /// "unsupported_word_image", "unsupported_word_content", "unsupported_word_table" (a table
    /// written a line a row) or "pdf_partial_text", each at most once.
    std::vector<std::string> warnings;
};

json::Record<ImportedDocument> describe(json::Tag<ImportedDocument>);

/// Extracts the text of a DOCX, PDF, TXT or RTF file; the extension of `file_name` picks the
/// format.
Result<ImportedDocument> import_text(std::string_view file_name, ByteSpan bytes,
                                     const ResourceLimits& limits);

}  // namespace talvine::document
