#include "core/document/word/table_notation.hpp"

#include <algorithm>

#include "base/json/value.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/document/prose.hpp"
#include "core/text/brackets.hpp"
#include "core/text/table.hpp"

namespace talvine::document::word_xml {
namespace {

constexpr std::string_view kRuleRow = "──";
constexpr std::string_view kAsciiSeparators = ";|\"\\";
constexpr std::string_view kWideSeparators[] = {"┆", "⟦", "⟧"};
/// What a cell that begins with them would be read as: a rule row or the kind of a matrix.
constexpr std::string_view kReadAsStructure[] = {
    "──", "╌╌", "matrix:", "pmatrix:", "bmatrix:", "Bmatrix:", "vmatrix:", "Vmatrix:", "cases:"};

/// A cell is one line: its paragraphs, and the tabs within them, stand a space apart.
std::string one_line(std::string_view marked) {
    std::vector<std::string_view> lines;
    for (const std::string_view line : split_lines(marked)) {
        if (const std::string_view words = trim(line); !words.empty()) lines.push_back(words);
    }
    std::string text = join(lines, " ");
    std::ranges::replace(text, '\t', ' ');
    return text;
}

bool brackets_nest(std::string_view text) {
    text::Nesting nesting;
    for (const char32_t c : CodePoints(text)) {
        if (!nesting.feed(c)) return false;
    }
    return nesting.at_top_level();
}

/// Whether the notation would read a cell written as it stands as something else than its text.
bool needs_quotes(std::string_view cell) {
    return cell.empty() || cell.find_first_of(kAsciiSeparators) != cell.npos ||
           std::ranges::any_of(kWideSeparators,
                               [&](std::string_view sign) { return contains(cell, sign); }) ||
           contains(cell, "  ") ||
           std::ranges::any_of(kReadAsStructure,
                               [&](std::string_view start) { return cell.starts_with(start); }) ||
           !brackets_nest(cell);
}

/// The cell as the notation writes it; a quoted cell is a JSON string.
std::string written_cell(std::string_view marked) {
    std::string cell = keep_prose_as_written(one_line(marked));
    return needs_quotes(cell) ? json::dump(json::Value(std::move(cell))) : cell;
}

}  // namespace

std::optional<std::string> table_notation(const TableGrid& rows) {
    std::size_t columns = 0;
    for (const auto& row : rows)
        columns = std::max(columns, row.size());
    if (rows.size() < 2 || rows.size() > kMaxNotationTableSide || columns == 0 ||
        columns > kMaxNotationTableSide) {
        return std::nullopt;
    }

    std::string content = " ";
    content += kRuleRow;
    for (const auto& row : rows) {
        content += " ; |";
        for (std::size_t column = 0; column < columns; ++column) {
            content += ' ';
            content += written_cell(column < row.size() ? row[column] : std::string_view());
            content += " |";
        }
        content += " ; ";
        content += kRuleRow;
    }
    content += ' ';
    // The notation is the judge of what it holds: the length of the whole, and what the cells
    // hold, pictures among them.
    if (!text::parse_table(to_utf32(content), {})) return std::nullopt;
    return as_notation("⟦" + content + "⟧");
}

}  // namespace talvine::document::word_xml
