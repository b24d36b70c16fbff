/*
 * Finds Markdown pipe tables in a text and swaps each for a placeholder token.
 * `convertMarkdownTables` walks the lines: `readTable` splits the table at the front into cells,
 * `tableLatex` draws it, and `tableLatexCell` turns one cell into math and `\text` pieces. The
 * cells are views into the caller's text, so they hold only as long as it does. A table that can't
 * be drawn has its source lines stored instead, so the output carries a token either way.
 */
#include "prepare/cancel_token.hpp"
#include "prepare/formula/verbatim_spans.hpp"
#include "prepare/markdown/clean_markdown.hpp"
#include "prepare/markdown/decoration.hpp"
#include "prepare/markdown/tables.hpp"
#include "prepare/text/name_table.hpp"

namespace talvine::prepare {
namespace {

/// Columns, and rows with the header.
constexpr std::size_t kMaxDimension = 32;
/// Of the source lines, and of the LaTeX.
constexpr std::size_t kMaxLength = 16'000;
constexpr std::size_t kMinSeparatorHyphens = 3;
constexpr char16_t kCellTokenSuffix = u'\uE131';

// Each key is a single UTF-16 unit, because `tableText` looks up one unit at a time. A replacement
// is appended and not scanned again, so the backslash of "\_" is not escaped in its turn.
constexpr Mapping kLatexEscapes[] = {
    {u"\\", u"\\textbackslash{}"},
    {u"{", u"\\{"},
    {u"}", u"\\}"},
    {u"%", u"\\%"},
    {u"&", u"\\&"},
    {u"#", u"\\#"},
    {u"_", u"\\_"},
    {u"$", u"\\$"},
    {u"^", u"\\textasciicircum{}"},
    {u"~", u"\\textasciitilde{}"},
};

using Cells = std::vector<Utf16View>;

/// Whether the "$" at `index` is that of a price, and so opens no math.
bool opensAmount(Utf16View line, std::size_t index) {
    const std::size_t next = line.find(u'$', index + 1);
    return currencyEnd(line, index, next == npos ? std::nullopt : std::optional(next)).has_value();
}

/// The pipes that are neither escaped nor inside code or inline math.
std::vector<std::size_t> tableSeparators(Utf16View line) {
    std::vector<std::size_t> pipes;
    Utf16View codeRun;
    Utf16View mathCloser;
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t start = i;
        // One step takes a whole backtick run, a backslash with the unit after it, or a single
        // unit. Thus "\|" is one token and does not equal the separator "|".
        i = line[i] == u'`' ? runEnd(line, i, u'`') : i + (line[i] == u'\\' ? 2 : 1);
        const Utf16View token = slice(line, start, i);
        if (!codeRun.empty()) {
            // Code closes only at a run of the same length: after "``" a single "`" is content. A
            // run that doesn't close hides the remaining pipes of the line.
            if (token == codeRun) codeRun = {};
        } else if (token[0] == u'`') {
            codeRun = token;
        } else if (!mathCloser.empty()) {
            if (token == mathCloser) mathCloser = {};
        } else if (token == u"\\(" || (token == u"$" && !opensAmount(line, start))) {
            mathCloser = token == u"$" ? token : u"\\)";
        } else if (token == u"|") {
            pipes.push_back(start);
        }
    }
    return pipes;
}

/// None for a line that is no table line.
Cells tableCells(Utf16View line) {
    line = trim(line);
    if (!contains(line, u"|") || line.starts_with(u'⟦')) return {};
    Cells cells;
    std::size_t start = 0;
    for (const std::size_t pipe : tableSeparators(line)) {
        // In "| a | b |" the pipes stand at 0, 4 and 8. The one at 0 ends no cell, the others end
        // "a" and "b", and `start` is then 9, the line's size, so no empty cell follows.
        if (pipe > 0) cells.push_back(trim(slice(line, start, pipe)));
        start = pipe + 1;
    }
    // `start` is still 0 if no separator was found, as in "a \| b"; that line has a pipe but
    // yields no cells.
    if (start > 0 && start < line.size()) cells.push_back(trim(line.substr(start)));
    return cells;
}

// One colon at either end is dropped before counting: ":---:" leaves three hyphens and passes,
// ":--" leaves two and fails.
bool isSeparatorCell(Utf16View cell) {
    if (cell.starts_with(u':')) cell.remove_prefix(1);
    if (cell.ends_with(u':')) cell.remove_suffix(1);
    return cell.size() >= kMinSeparatorHyphens && runEnd(cell, 0, u'-') == cell.size();
}

Utf16 tableText(Utf16View text) {
    if (text.empty()) return {};
    // Code is hidden while links, escaped pipes and emphasis are resolved, so its own characters
    // are not read as markup. It is back before the escaping below, which it needs as much as the
    // rest.
    const ProtectedText code = protectMarkdownCode(text);
    const Utf16 plain = code.placeholders.restore(
        stripCellEmphasis(replaceAll(stripMarkdownLinks(code.text), u"\\|", u"|")));
    Utf16 latex = u"\\text{";
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const Utf16View unit = slice(plain, i, i + 1);
        const Mapping* escape = findByName(kLatexEscapes, unit);
        latex += escape ? escape->value : unit;
    }
    return latex + u"}";
}

/// Math stands in the array without its delimiters; any other segment is text.
Utf16 segmentLatex(Utf16View source) {
    static constexpr Mapping kDelimiters[] = {{u"\\(", u"\\)"}, {u"$$", u"$$"}, {u"$", u"$"}};
    // "$$" is tried before "$", or "$$x$$" would come out as "$x$". A source too short for both
    // its delimiters, such as a lone "$", ends the search and is set as text.
    for (const auto& [opening, closing] : kDelimiters) {
        if (!source.starts_with(opening) || !source.ends_with(closing)) continue;
        if (source.size() < opening.size() + closing.size()) break;
        return Utf16(slice(source, opening.size(), source.size() - closing.size()));
    }
    return tableText(source);
}

// Math is held in tokens while `cleanMarkdown` runs, so that the cleaning rules don't touch it.
// The restored text is then scanned afresh, since its positions differ from those in `cell`.
Utf16 tableLatexCell(Utf16View cell) {
    MarkdownPlaceholders segments(concat(kHiddenTokenMark, u"CELL"), kCellTokenSuffix);
    const Utf16 hidden = replaceSegments(
        cell, [&](Utf16View source, const MathSegment&) { return segments.save(source); });
    const Utf16 text =
        segments.restore(cleanMarkdown(hidden, TableMode::Clean, {.tableCell = true}));

    Utf16 latex;
    std::size_t position = 0;
    for (const MathSegment& segment : scanMathSegments(text)) {
        latex += tableText(slice(text, position, segment.start));
        latex += segmentLatex(segment.source(text));
        position = segment.end;
    }
    return latex + tableText(slice(text, position, text.size()));
}

/// The header and body rows of the table that starts at the first of `lines`, if one does.
std::vector<Cells> readTable(std::span<const Utf16View> lines) {
    if (lines.size() < 2) return {};
    std::vector<Cells> rows{tableCells(lines[0])};
    if (rows[0].empty()) return {};
    const Cells separators = tableCells(lines[1]);
    // The separator row must have as many cells as the header. Body rows may differ in length
    // here; `tableLatex` judges them.
    if (separators.size() != rows[0].size() || !std::ranges::all_of(separators, isSeparatorCell)) {
        return {};
    }
    for (const Utf16View line : lines.subspan(2)) {
        Cells cells = tableCells(line);
        if (cells.empty()) break;
        rows.push_back(std::move(cells));
    }
    return rows;
}

std::optional<Utf16> tableLatex(const std::vector<Cells>& rows) {
    const std::size_t columns = rows[0].size();
    // A header without body rows is not drawn.
    if (columns > kMaxDimension || rows.size() < 2 || rows.size() > kMaxDimension)
        return std::nullopt;

    Utf16 latex =
        concat(u"\\[\n\\begin{array}{|", join(Cells(columns, u"c"), u"|"), u"|}\n\\hline\n");
    for (const Cells& row : rows) {
        // This must precede the transform, which writes into exactly `columns` slots; a longer row
        // would run past them. A shorter row leaves its last cells empty.
        if (row.size() > columns) return std::nullopt;
        std::vector<Utf16> cells(columns);
        std::ranges::transform(row, cells.begin(), tableLatexCell);
        latex += join(cells, u" & ") + u" \\\\ \\hline\n";
    }
    latex += u"\\end{array}\n\\]";
    return latex.size() <= kMaxLength ? std::optional(latex) : std::nullopt;
}

}  // namespace

Utf16 convertMarkdownTables(Utf16View text, MarkdownPlaceholders& placeholders) {
    const std::vector<Utf16View> allLines = split(text, u'\n');
    std::vector<Utf16> output;
    for (std::span lines = allLines; !lines.empty();) {
        pollCancellation();
        const std::vector<Cells> rows = readTable(lines);
        // The separator line is missing from `rows`, hence the extra one: a header with two body
        // rows covers four lines. With no table the sum is 1, so the loop passes on a single line
        // and always advances.
        const std::size_t lineCount = rows.size() + 1;
        Utf16 source = join(lines.first(lineCount), u"\n");
        lines = lines.subspan(lineCount);
        if (rows.empty()) {
            output.push_back(std::move(source));
            continue;
        }
        // The newlines added by the join are not counted.
        const bool fits = source.size() - (lineCount - 1) <= kMaxLength;
        output.push_back(
            placeholders.save((fits ? tableLatex(rows) : std::nullopt).value_or(source)));
    }
    return join(output, u"\n");
}

}  // namespace talvine::prepare
