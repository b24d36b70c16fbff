#pragma once

#include "prepare/markdown/table_mode.hpp"
#include "prepare/text/text.hpp"

// The rules that remove Markdown and HTML. Each matches or leaves the text as it is; code and
// formulas must be hidden from them.
namespace talvine::prepare {

/// What every separator line and "hr" tag becomes.
inline constexpr Utf16View kSeparatorLine = u"---";

Utf16 stripFrontMatter(Utf16View text);

/// Comments and formatting tags go, and "br" and "hr" break the line. Other tags stay.
Utf16 stripHtml(Utf16View text);

/// Tilde fences that do not stand on lines of their own.
Utf16 stripTildeFences(Utf16View text);

/// Links and images become their bracket text.
Utf16 stripMarkdownLinks(Utf16View text);

/// Undoes the escapes of Markdown that was itself copied as Markdown.
Utf16 unescapeCopiedSource(Utf16View text);

/// Quote marks, headings, task boxes and bullets go, separators become "---", and runs of table
/// lines take their text form.
Utf16 cleanLines(Utf16View text, TableMode mode, bool english);

Utf16 stripEmphasis(Utf16View text);
/// Leaves highlights and single underscores.
Utf16 stripCellEmphasis(Utf16View text);

}  // namespace talvine::prepare
