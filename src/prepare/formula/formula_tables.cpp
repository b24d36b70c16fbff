// Matrices, ruled tables and cases become one marker, "⟦ kind: a  b ; c  d ⟧", which the engine
// draws as a table; other equation arrays become plain lines.

#include <algorithm>

#include "base/strings.hpp"
#include "prepare/formula/formula_renderer.hpp"
#include "prepare/formula/grouping.hpp"

namespace talvine::prepare {
namespace {

using tex::RuleStyle;

/// Rows, and cells in a row.
constexpr std::size_t kMaxDimension = 32;
constexpr Utf16View kCellGap = u"  ";
constexpr Utf16View kSolidRuleRow = u"──";
constexpr Utf16View kDashedRuleRow = u"╌╌";

struct MarkerKind {
    RenderMode mode;
    Utf16View prefix;
};
constexpr MarkerKind kMarkerKinds[] = {
    {RenderMode::Matrix, u"matrix:"},    {RenderMode::Parentheses, u"pmatrix:"},
    {RenderMode::Brackets, u"bmatrix:"}, {RenderMode::Braces, u"Bmatrix:"},
    {RenderMode::Bars, u"vmatrix:"},     {RenderMode::DoubleBars, u"Vmatrix:"},
    {RenderMode::Cases, u"cases:"},
};

/// In mode `Standalone` this is a plain ruled table, which has no prefix.
Result<Utf16> tableMarker(RenderMode mode, const std::vector<Utf16>& entries) {
    const auto kind = std::ranges::find(kMarkerKinds, mode, &MarkerKind::mode);
    const Utf16 prefix = kind == std::end(kMarkerKinds) ? Utf16() : concat(kind->prefix, u" ");
    const Utf16 content = concat(u" ", prefix, join(entries, u" ; "), u" ");
    // The length limit also bounds nested tables, whose escapes double at every level.
    if (content.size() > kMaxMarkerLength || hasControlCharacter(content)) {
        return reject("The engine cannot read this table");
    }
    return concat(u"⟦", content, u"⟧");
}

bool needsCellQuotes(Utf16View cell) {
    // A blank at the end would run into the separator and read as a gap between cells.
    return cell.empty() || cell.find_first_of(u";|┆⟦⟧\"\\") != npos || contains(cell, kCellGap) ||
           cell.ends_with(u' ') || !bracketsNest(cell);
}

bool readsAsPrefixOrRule(Utf16View cell) {
    const Utf16View trimmed = trim(cell);
    return trimmed == kSolidRuleRow || trimmed == kDashedRuleRow ||
           std::ranges::any_of(kMarkerKinds, [&](const MarkerKind& kind) {
               return trimmed.starts_with(kind.prefix);
           });
}

bool hasRule(const std::vector<RuleStyle>& rules) {
    return std::ranges::any_of(rules, [](RuleStyle rule) { return rule != RuleStyle::None; });
}

Result<> checkMatrix(const tex::Matrix& matrix, RenderMode mode) {
    const std::size_t columns = matrix.alignments.size();
    if (matrix.rows.empty() || matrix.rows.size() > kMaxDimension || columns > kMaxDimension) {
        return reject("Matrix dimensions exceed renderer limits");
    }
    if (is_one_of(RuleStyle::Doubled, matrix.verticalRules) ||
        is_one_of(RuleStyle::Doubled, matrix.horizontalRules)) {
        return reject("Double rules");
    }
    if (mode == RenderMode::Cases && columns > 2) return reject("Cases need two columns");
    return {};
}

}  // namespace

Utf16 FormulaRenderer::writtenCell(Utf16View cell, bool forceQuotes) const {
    const Utf16 text = *drawings_ ? (*drawings_)(cell) : Utf16(cell);
    // A drawing needs no quotes of its own accord, but the engine allows a quote only in a quote.
    return forceQuotes || needsCellQuotes(cell) || contains(text, u"\"") ? jsonQuoted(text) : text;
}

Result<Utf16> FormulaRenderer::matrixRow(const std::vector<tex::Row>& cells,
                                         const std::vector<RuleStyle>& rules) const {
    std::vector<Utf16> written;
    for (const tex::Row& cell : cells) {
        const Utf16 text = TRY(child().render(cell));
        written.push_back(writtenCell(text, readsAsPrefixOrRule(text)));
    }
    if (mode_ == RenderMode::Cases && written.size() == 1)
        written[0] += concat(kCellGap, jsonQuoted(u""));

    Utf16 text;
    for (std::size_t boundary = 0; boundary <= written.size(); ++boundary) {
        const bool first = boundary == 0;
        const bool last = boundary == written.size();
        if (rules[boundary] != RuleStyle::None) {
            const Utf16View bar = rules[boundary] == RuleStyle::Solid ? u"|" : u"┆";
            text += concat(first ? u"" : u" ", bar, last ? u"" : u" ");
        } else if (!first && !last) {
            text += kCellGap;
        }
        if (!last) text += written[boundary];
    }
    return text;
}

Result<Utf16> FormulaRenderer::render(const tex::Matrix& matrix) const {
    TRY(checkMatrix(matrix, mode_));
    std::vector<Utf16> entries;
    for (std::size_t boundary = 0; boundary <= matrix.rows.size(); ++boundary) {
        if (const RuleStyle rule = matrix.horizontalRules[boundary]; rule != RuleStyle::None) {
            entries.emplace_back(rule == RuleStyle::Solid ? kSolidRuleRow : kDashedRuleRow);
        }
        if (boundary < matrix.rows.size()) {
            entries.push_back(TRY(matrixRow(matrix.rows[boundary], matrix.verticalRules)));
        }
    }
    // The engine takes a marker without a prefix only when it has a rule and two rows.
    const bool plainTable = matrix.rows.size() > 1 &&
                            (hasRule(matrix.verticalRules) || hasRule(matrix.horizontalRules));
    const bool needsPrefix = mode_ == RenderMode::Standalone && !plainTable;
    return tableMarker(needsPrefix ? RenderMode::Matrix : mode_, entries);
}

Result<Utf16> FormulaRenderer::alignedRow(const tex::Row& row) const {
    const std::vector<Utf16> parts = TRY(rowParts(row));
    Utf16 text;
    // Columns come in pairs that meet at an alignment point; only the pairs are set apart.
    bool endsPair = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += parts[i];
        if (!isAligner(row.children[i])) continue;
        if (endsPair && i + 1 < parts.size()) text += kCellGap;
        endsPair = !endsPair;
    }
    return text;
}

Result<std::vector<Utf16>> FormulaRenderer::casesCells(const tex::Row& row) const {
    const std::vector<Utf16> parts = TRY(rowParts(row));
    std::vector<Utf16> cells;
    bool inCell = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (isAligner(row.children[i])) {
            inCell = !inCell;
            if (inCell) cells.emplace_back();
        } else if (inCell) {
            cells.back() += parts[i];
        }
    }
    return cells;
}

Result<Utf16> FormulaRenderer::casesRow(const tex::Row& row,
                                        tex::EquationArray::Layout layout) const {
    std::vector<Utf16> cells(2);
    if (layout == tex::EquationArray::Layout::Cases) {
        cells = TRY(casesCells(row));
    } else {
        // A system of equations behind a brace: each equation is a case without a condition.
        cells[0] = TRY(alignedRow(row));
    }
    if (cells.size() != 2) return reject("Cases need two columns");
    return concat(writtenCell(cells[0]), kCellGap, writtenCell(cells[1]));
}

Result<Utf16> FormulaRenderer::render(const tex::EquationArray& array) const {
    const bool cases = mode_ == RenderMode::Cases;
    if (cases && (array.rows.empty() || array.rows.size() > kMaxDimension)) {
        return reject("Cases dimensions exceed renderer limits");
    }
    if (hasRule(array.horizontalRules)) return reject("Equation rules");

    std::vector<Utf16> rows;
    for (const tex::Row& row : array.rows) {
        rows.push_back(TRY(cases ? casesRow(row, array.layout) : alignedRow(row)));
    }
    if (cases) return tableMarker(RenderMode::Cases, rows);
    return join(rows, u"\n");
}

}  // namespace talvine::prepare
