/*
 * Renders a run of pipe-table lines as plain text lines. `formatTable` drops separator rows,
 * splits the others into trimmed cells and hands them to the layout of the chosen mode. The cells
 * are views into the given lines, while the returned lines own their text.
 */
#include <algorithm>

#include "prepare/markdown/tables.hpp"

namespace talvine::prepare {
namespace {

constexpr std::size_t kColumnGap = 2;

using Cells = std::vector<Utf16View>;

// A blank line or a lone pipe also counts, so `splitRow`, which needs a unit to cut at each end,
// gets neither.
bool isSeparatorRow(Utf16View line) {
    return std::ranges::all_of(
        line, [](char16_t unit) { return isSpace(unit) || isOneOf(unit, u"|:-"); });
}

/// The line begins and ends with a pipe.
Cells splitRow(Utf16View line) {
    line = trim(line);
    Cells cells = split(slice(line, 1, line.size() - 1), u'|');
    for (Utf16View& cell : cells) {
        cell = trim(cell);
    }
    return cells;
}

/// "1. Name: Ann (Age: -; City: Oslo)"
std::vector<Utf16> listRows(const std::vector<Cells>& rows, bool english) {
    const Cells& header = rows[0];
    std::vector<Utf16> lines;
    for (std::size_t number = 1; number < rows.size(); ++number) {
        const Cells& row = rows[number];
        std::vector<Utf16> details;
        for (std::size_t column = 1; column < row.size(); ++column) {
            // A cell beyond the header is labelled by its position counted from one: the third
            // column becomes "Column3" or "列3".
            const Utf16 label = column < header.size()
                                    ? Utf16(header[column])
                                    : (english ? u"Column" : u"列") + decimal(column + 1);
            details.push_back(concat(label, u": ", row[column].empty() ? u"-" : row[column]));
        }
        lines.push_back(concat(decimal(number), u". ", header[0], u": ", row[0]));
        if (!details.empty()) lines.back() += concat(u" (", join(details, u"; "), u")");
    }
    return lines;
}

/// Everything beyond Latin-1 counts as a wide character.
std::size_t displayWidth(Utf16View text) {
    std::size_t width = 0;
    // Counting code points rather than UTF-16 units gives a surrogate pair a width of 2, not 4.
    for (const char32_t character : to_utf32(text)) {
        width += character > 0xFF ? 2 : 1;
    }
    return width;
}

std::vector<Utf16> alignedRows(const std::vector<Cells>& rows) {
    std::vector<std::size_t> widths;
    for (const Cells& row : rows) {
        // Rows may differ in length; the list of widths grows to the longest.
        widths.resize(std::max(widths.size(), row.size()));
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], displayWidth(row[column]));
        }
    }
    std::vector<Utf16> lines;
    for (const Cells& row : rows) {
        Utf16 line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            // The subtraction can't wrap, since the width is the column's maximum. In a column 4
            // wide, "李" has width 2 and gets 4 spaces, two to fill the column and two as the gap.
            line.append(row[column])
                .append(widths[column] - displayWidth(row[column]) + kColumnGap, u' ');
        }
        // Removes the padding after the last cell.
        lines.emplace_back(trimEnd(line));
    }
    return lines;
}

}  // namespace

std::vector<Utf16> formatTable(std::span<const Utf16View> lines, TableMode mode, bool english) {
    std::vector<Cells> rows;
    for (const Utf16View line : lines) {
        if (!isSeparatorRow(line)) rows.push_back(splitRow(line));
    }
    // With a header alone the list would be empty, so that case falls through to the joined form.
    if (mode == TableMode::List && rows.size() >= 2) return listRows(rows, english);
    if (mode == TableMode::Aligned) return alignedRows(rows);

    std::vector<Utf16> joined;
    for (const Cells& row : rows) {
        joined.push_back(join(row, mode == TableMode::RawPipe ? u" | " : u"  "));
    }
    return joined;
}

}  // namespace talvine::prepare
