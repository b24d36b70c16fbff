#pragma once

#include <string>
#include <string_view>

#include "base/result.hpp"

namespace talvine::document {

/// Whether the bytes begin as an RTF document does.
bool is_rtf(std::string_view bytes);

/// The words of an RTF document: its paragraphs, line breaks and tabs as such, table cells
/// parted by tabs and rows by line ends, footnotes numbered after the text as the Word import
/// writes them. Fonts, colours, styles, the document's information, pictures and every group
/// that a reader may pass over are left out.
Result<std::string> read_rtf(std::string_view bytes);

}  // namespace talvine::document
