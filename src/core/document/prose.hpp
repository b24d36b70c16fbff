#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// A document was not written in our notation: a slash between two words is a slash, and a line
/// of hyphens is a rule, not a page break. What the import writes in the notation itself, its
/// equations, scripts and pictures, is marked while the text is put together; every mark of the
/// notation in the rest is then kept as written with a literal span of its own.
namespace talvine::document {

/// U+FFFE and U+FFFF, which XML has no place for, so that no Word document holds them; the PDF
/// and RTF imports leave them out of a document's text.
inline constexpr std::string_view kNotationStart = "\uFFFE";
inline constexpr std::string_view kNotationEnd = "\uFFFF";

constexpr bool is_notation_mark(char32_t c) {
    return c == U'\uFFFE' || c == U'\uFFFF';
}

/// The characters of a text that is marked, the marks left out.
std::size_t count_marked_characters(std::string_view text);

/// Marks a piece of text that the import wrote in the notation. White space at its ends stays
/// outside the marks, so that trimming the text around it works as before.
std::string as_notation(std::string_view text);

/// The text without its marks, each mark of the notation outside them in a literal span.
std::string keep_prose_as_written(std::string_view text);

}  // namespace talvine::document
