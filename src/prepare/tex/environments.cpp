/*
 * Turns named environments into matrix or equation-array nodes. environment() looks the name up in
 * two tables, which decide whether readMatrix() or readEquations() goes on. Both let grid()
 * collect cells and rules first and convert them afterwards, since the number of columns is known
 * only after the last row. Reading moves the parser's one position through the source, so the
 * calls must follow the order of the text: name, vertical position, column argument, cells,
 * `\end`.
 */
#include <algorithm>

#include "base/number_text.hpp"
#include "prepare/tex/parser.hpp"
#include "prepare/tex/syntax.hpp"
#include "prepare/text/name_table.hpp"
#include "prepare/text/regex.hpp"

namespace talvine::prepare::tex {
namespace {

using Layout = EquationArray::Layout;

/// Padding makes a grid as large as its longest row times its height.
constexpr std::size_t kMaxGridCells = 4096;
// Checked before the regexes run. A repeat count has at most two digits, so the expanded columns
// stay below 100 times this length.
constexpr std::size_t kMaxPreambleLength = 1024;

struct MatrixEnvironment {
    Utf16View name;
    Utf16View left;
    Utf16View right;
    MathSize size = MathSize::Text;
    bool takesColumns = false;
};

constexpr MatrixEnvironment kMatrixEnvironments[] = {
    {u"matrix", u"", u""},
    {u"pmatrix", u"(", u")"},
    {u"bmatrix", u"[", u"]"},
    {u"Bmatrix", u"{", u"}"},
    {u"vmatrix", u"∣", u"∣"},
    {u"Vmatrix", u"∥", u"∥"},
    {u"rcases", u"", u"}"},
    {u"smallmatrix", u"", u"", MathSize::Script},
    {u"array", u"", u"", MathSize::Text, true},
    {u"darray", u"", u"", MathSize::Display, true},
    {u"subarray", u"", u"", MathSize::Script, true},
};

struct EquationEnvironment {
    Utf16View name;
    Layout layout;
    bool takesColumnCount = false;
};

// No name here is also in the matrix table, so at most one lookup succeeds. The star is stripped
// for this table alone: `align*` is found, `matrix*` is unknown.
constexpr EquationEnvironment kEquationEnvironments[] = {
    {u"aligned", Layout::Aligned},       {u"align", Layout::Aligned},
    {u"split", Layout::Aligned},         {u"flalign", Layout::Aligned},
    {u"eqnarray", Layout::Aligned},      {u"alignedat", Layout::Aligned, true},
    {u"alignat", Layout::Aligned, true}, {u"gathered", Layout::Gathered},
    {u"gather", Layout::Gathered},       {u"multline", Layout::Gathered},
    {u"equation", Layout::Gathered},     {u"displaymath", Layout::Gathered},
    {u"cases", Layout::Cases},           {u"dcases", Layout::Cases},
};

// A third rule leaves `Doubled` as it is, and a solid rule next to a dashed one also gives
// `Doubled`.
RuleStyle withRule(RuleStyle present, RuleStyle added) {
    return present == RuleStyle::None ? added : RuleStyle::Doubled;
}

/// Writes out "*{3}{c}", and drops the arguments that only tune widths and gaps.
Result<Utf16> simplifyColumns(Utf16View preamble) {
    static const Regex tuning(R"(@\{[^{}]*\}|(?<=[pmb])\{[^{}]*\}|\s)");
    static const Regex repeat(R"(\*\{(\d{1,2})\}\{([^{}]*)\})");
    if (preamble.size() > kMaxPreambleLength) return syntaxError("Too many columns");
    // Tuning goes first because the repeated part may not hold braces: `*{2}{p{3cm}}` becomes
    // `*{2}{p}` and then `pp`. A count of 0 yields no column.
    return repeat.replace(tuning.replace(preamble, u""), [](const Match& match) {
        const auto count = parse_integer<std::size_t>(to_utf8(match[1])).value_or(0);
        return join(std::vector(count, match[2]), u"");
    });
}

/// Columns that the preamble does not name stay centred, and those it names in excess are dropped.
Result<> applyColumns(Matrix& matrix, Utf16View preamble) {
    const std::size_t columns = matrix.alignments.size();
    std::size_t column = 0;
    for (const char16_t letter : TRY(simplifyColumns(preamble))) {
        if (letter == u'|' || letter == u':') {
            // There is one more boundary than there are columns, so `column == columns` is still a
            // valid index. With two columns, `|c|r|` sets the boundaries 0, 1 and 2.
            if (column > columns) continue;
            RuleStyle& rule = matrix.verticalRules[column];
            rule = withRule(rule, letter == u'|' ? RuleStyle::Solid : RuleStyle::Dashed);
            continue;
        }
        if (!isOneOf(letter, u"lcrpmb")) return syntaxError("Unknown column in", preamble);
        if (column < columns && letter != u'c') {
            matrix.alignments[column] =
                letter == u'r' ? ColumnAlignment::Right : ColumnAlignment::Left;
        }
        ++column;
    }
    return {};
}

Node between(Utf16View left, Node content, Utf16View right) {
    if (left.empty() && right.empty()) return content;
    LeftRight fenced{Utf16(left), Utf16(right)};
    fenced.body.push_back(rowOf(std::move(content)));
    return {std::move(fenced)};
}

Result<Node> readMatrix(Parser& parser, const MatrixEnvironment& environment) {
    Utf16View columns;
    if (environment.takesColumns) columns = TRY(parser.rawArgument());
    Matrix matrix = toMatrix(TRY(parser.grid()), environment.size);
    // Without a column argument the preamble is empty, which leaves each column centred and
    // without rules.
    TRY(applyColumns(matrix, columns));
    return between(environment.left, {std::move(matrix)}, environment.right);
}

Result<Node> readEquations(Parser& parser, const EquationEnvironment& environment) {
    // Read only to get past it: the grid counts its own columns.
    if (environment.takesColumnCount) TRY(parser.rawArgument());
    Node equations{toEquationArray(TRY(parser.grid()), environment.layout)};
    return between(environment.layout == Layout::Cases ? u"{" : u"", std::move(equations), u"");
}

}  // namespace

Matrix toMatrix(Grid grid, MathSize cellSize) {
    return {std::move(grid.rows), std::vector(grid.columns, ColumnAlignment::Center),
            std::vector(grid.columns + 1, RuleStyle::None), std::move(grid.rules), cellSize};
}

EquationArray toEquationArray(Grid grid, Layout layout) {
    const Node aligner{Space{.aligner = true}};
    const bool cases = layout == Layout::Cases;
    EquationArray array{.layout = layout, .horizontalRules = std::move(grid.rules)};
    for (std::vector<Row>& cells : grid.rows) {
        // A grid without any `&` has one column. The empty second cell gives it the usual shape:
        // aligner, a, aligner, 1 em, aligner, aligner.
        if (cases && cells.size() < 2) cells.resize(2);
        std::vector<Node>& line = array.rows.emplace_back().children;
        for (Row& cell : cells) {
            if (cases && !line.empty()) line.push_back({Space{.width = 1}});
            if (cases) line.push_back(aligner);
            std::ranges::move(cell.children, std::back_inserter(line));
            line.push_back(aligner);
        }
    }
    return array;
}

RuleStyle Parser::horizontalRule() {
    RuleStyle rule = RuleStyle::None;
    while (peek() == u"\\hline" || peek() == u"\\hdashline") {
        rule = withRule(rule, take() == u"\\hline" ? RuleStyle::Solid : RuleStyle::Dashed);
    }
    return rule;
}

bool Parser::acceptRowBreak() {
    // Only a length counts as extra spacing: a row may well begin with an interval.
    static const Regex extraSpacing(R"(\s*\[\s*[+-]?(?:\d+\.?\d*|\.\d+)\s*[a-z]{2}\s*\])");
    if (!accept(u"\\\\")) return accept(u"\\cr") || accept(u"\\newline");
    // `\\[2pt]` is consumed whole, while the bracket of `\\[0,1]` is left for the next row.
    if (const auto match = extraSpacing.matchAt(source_, position_)) position_ = match->end();
    return true;
}

Result<Grid> Parser::grid() {
    Grid grid;
    do {
        grid.rules.push_back(horizontalRule());
        std::vector<Row>& cells = grid.rows.emplace_back();
        // Reads at least one cell, if only an empty one, so `columns` is at least 1 and the last
        // row can be inspected below.
        do {
            cells.push_back(TRY(row()));
        } while (accept(u"&"));
        grid.columns = std::max(grid.columns, cells.size());
    } while (acceptRowBreak());

    // What follows a last "\\" is no row; the rule before it closes the table.
    const std::vector<Row>& last = grid.rows.back();
    if (last.size() == 1 && last[0].children.empty()) {
        grid.rows.pop_back();
    } else {
        grid.rules.push_back(RuleStyle::None);
    }
    // Must precede the padding: one row of 100 cells and 50 rows of one cell would grow from 150
    // cells to 5,100.
    if (grid.rows.size() * grid.columns > kMaxGridCells) return syntaxError("Too many cells");
    for (std::vector<Row>& cells : grid.rows) {
        cells.resize(grid.columns);
    }
    return grid;
}

Result<Node> Parser::environment() {
    static const Regex verticalPosition(R"(\[[tcb]\])");
    const Utf16View name = TRY(rawArgument());
    // A star only turns equation numbers off.
    const Utf16View unstarred = name.substr(0, name.size() - (name.ends_with(u'*') ? 1 : 0));
    const auto* matrix = findByName(kMatrixEnvironments, name);
    const auto* equations = findByName(kEquationEnvironments, unstarred);
    if (!matrix && !equations) return syntaxError("Unknown environment", name);

    // For the other matrices a leading `[t]` is content of the first cell.
    if (equations || matrix->takesColumns) {
        if (const auto match = verticalPosition.matchAt(source_, position_)) {
            position_ = match->end();
        }
    }
    Node content = TRY(matrix ? readMatrix(*this, *matrix) : readEquations(*this, *equations));
    TRY(expect(u"\\end"));
    // Compared with its star, so `\begin{align*}` is not closed by `\end{align}`.
    if (TRY(rawArgument()) != name) return syntaxError("Expected the end of", name);
    return content;
}

}  // namespace talvine::prepare::tex
