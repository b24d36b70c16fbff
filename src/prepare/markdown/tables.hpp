#pragma once

#include <span>
#include <vector>

#include "prepare/markdown/placeholders.hpp"
#include "prepare/markdown/table_mode.hpp"

namespace talvine::prepare {

/// Replaces each pipe table by a token for its LaTeX array, or for its own lines when it is too
/// large or too irregular to be drawn.
Utf16 convertMarkdownTables(Utf16View text, MarkdownPlaceholders& placeholders);

/// The lines that a run of table lines becomes in one of the four text modes.
std::vector<Utf16> formatTable(std::span<const Utf16View> lines, TableMode mode, bool english);

}  // namespace talvine::prepare
