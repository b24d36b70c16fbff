#pragma once

#include <optional>
#include <string>
#include <vector>

/// A Word table written as the notation's ruled table, so that the page draws its grid.
namespace talvine::document::word_xml {

/// The notation holds a table of at most this many rows, and of columns.
inline constexpr std::size_t kMaxNotationTableSide = 32;

/// The cells of a table by row and column, as marked text. The cells that a span or a vertical
/// merge covers are empty, for the notation has no merged cells.
using TableGrid = std::vector<std::vector<std::string>>;

/// The table as one line of the notation, marked as notation, with a rule around every cell and
/// short rows filled with empty cells. Nothing when the notation cannot hold it (too many rows or
/// columns, too much text, a picture in a cell) or when its cells are too long for a table on a
/// page.
std::optional<std::string> table_notation(const TableGrid& rows);

}  // namespace talvine::document::word_xml
