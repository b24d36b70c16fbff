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
/// A table of cells that do not wrap is drawn smaller where it is wider than the line, which holds
/// some twenty characters at the usual sizes; one much wider would be too small to read, and its
/// text reads better as lines.
constexpr double kMaxTableWidthInCharacters = 48;
/// Where the scripts whose characters are as wide as they are high begin (CJK radicals).
constexpr char32_t kFirstWideCharacter = U'\u2E80';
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
std::string written_cell(std::string_view line) {
    std::string cell = keep_prose_as_written(line);
    return needs_quotes(cell) ? json::dump(json::Value(std::move(cell))) : cell;
}

/// About how many characters of the font size a line of text takes: a Chinese character one,
/// a Latin letter half of one. Marks and other format characters take none.
double width_in_characters(std::string_view line) {
    double width = 0;
    for (const char32_t c : CodePoints(line)) {
        if (c == U'\uFFFE' || c == U'\uFFFF' || (c >= U'\u2060' && c <= U'\u2064')) continue;
        width += c >= kFirstWideCharacter ? 1.0 : 0.5;
    }
    return width;
}

}  // namespace

std::optional<std::string> table_notation(const TableGrid& rows) {
    std::size_t columns = 0;
    for (const auto& row : rows)
        columns = std::max(columns, row.size());
    if (rows.empty() || rows.size() > kMaxNotationTableSide || columns == 0 ||
        columns > kMaxNotationTableSide) {
        return std::nullopt;
    }

    // A plain table of the notation has two rows at least; a single row is a matrix whose rules
    // are all drawn, which looks the same.
    std::string content = rows.size() == 1 ? " matrix: " : " ";
    content += kRuleRow;
    std::vector<double> widths(columns, 0);
    for (const auto& row : rows) {
        content += " ; |";
        for (std::size_t column = 0; column < columns; ++column) {
            const std::string line =
                one_line(column < row.size() ? row[column] : std::string_view());
            widths[column] = std::max(widths[column], width_in_characters(line));
            content += ' ';
            content += written_cell(line);
            content += " |";
        }
        content += " ; ";
        content += kRuleRow;
    }
    double width = 0;
    for (const double column : widths)
        width += column;
    if (width > kMaxTableWidthInCharacters) return std::nullopt;
    content += ' ';
    // The notation is the judge of what it holds: the length of the whole, and what the cells
    // hold, pictures among them.
    if (!text::parse_table(to_utf32(content), {})) return std::nullopt;
    return as_notation("⟦" + content + "⟧");
}

}  // namespace talvine::document::word_xml
