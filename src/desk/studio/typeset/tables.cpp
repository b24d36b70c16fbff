// Matrices, arrays and aligned equations.

#include <algorithm>

#include "desk/studio/typeset/layout.hpp"

namespace talvine::desk::typeset {
namespace {

using tex::ColumnAlignment;
using tex::RuleStyle;

// In em.
constexpr double kColumnGap = 0.9;
constexpr double kRowPadding = 0.14;
constexpr double kEquationPadding = 0.22;
// With kStrutDescent this makes a line at least 0.78 + 0.22 = 1 em high before row padding, so an
// empty row still takes up space.
constexpr double kStrutAscent = 0.78;
constexpr double kStrutDescent = 0.22;
// Measured from the rule's centre to either stroke, so the two strokes stand 0.14 em apart.
constexpr double kDoubleRuleOffset = 0.07;

struct Column {
    ColumnAlignment alignment;
    double paddingLeft = 0;
    double paddingRight = 0;
};

struct Table {
    /// No row has more cells than there are columns.
    std::vector<std::vector<Box>> rows{};
    std::vector<Column> columns{};
    double rowPadding = 0;
    /// By boundary, the outer ones included; missing ones have no rule.
    std::span<const RuleStyle> horizontalRules{};
    // Both spans only view the rules, so the lists behind them must outlive the table.
    std::span<const RuleStyle> verticalRules{};
};

/// The x of every boundary between columns.
std::vector<double> columnEdges(const Table& table) {
    // There is one more edge than columns: widths 2 and 3 with paddings of 0.5 on both sides give
    // 0, 3 and 7. Without columns the edge 0 remains, which keeps back() valid for the callers.
    std::vector<double> edges{0};
    for (std::size_t i = 0; const Column& column : table.columns) {
        double widest = 0;
        for (const std::vector<Box>& row : table.rows) {
            if (i < row.size()) widest = std::max(widest, row[i].width);
        }
        edges.push_back(edges.back() + column.paddingLeft + widest + column.paddingRight);
        ++i;
    }
    return edges;
}

Box lineOfCells(std::vector<Box> cells, const Table& table, const std::vector<double>& edges,
                const Context& context) {
    Box line{edges.back(), kStrutAscent * context.em(), kStrutDescent * context.em()};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Column& column = table.columns[i];
        // These are the x values at which the cell touches its left or right padding, and their
        // mean centres it. Between edges 0 and 3 with paddings of 0.5, a cell of width 1 goes to
        // 0.5, 1.5 or 1.
        const double leftmost = edges[i] + column.paddingLeft;
        const double rightmost = edges[i + 1] - column.paddingRight - cells[i].width;
        const double x = column.alignment == ColumnAlignment::Left    ? leftmost
                         : column.alignment == ColumnAlignment::Right ? rightmost
                                                                      : (leftmost + rightmost) / 2;
        line.place(std::move(cells[i]), x, 0);
    }
    line.ascent += table.rowPadding;
    line.descent += table.rowPadding;
    return line;
}

void drawRule(Box& target, const QLineF& line, RuleStyle style, const Context& context) {
    // A line without length has no direction to build the normal from. An empty table yields such
    // lines, as its only edge is 0.
    if (style == RuleStyle::None || line.isNull()) return;
    if (style != RuleStyle::Doubled) {
        context.drawLine(target, line, style == RuleStyle::Dashed ? Qt::DashLine : Qt::SolidLine);
        return;
    }
    const QLineF normal = line.normalVector().unitVector();
    const QPointF offset = (normal.p2() - normal.p1()) * kDoubleRuleOffset * context.em();
    context.drawLine(target, line.translated(offset));
    context.drawLine(target, line.translated(-offset));
}

/// The table with its top on the baseline.
Box arrange(Table table, const Context& context) {
    // The widths must be read before the loop below moves the cells out of the table.
    const std::vector<double> xs = columnEdges(table);
    std::vector<double> ys{0};
    Box whole;
    for (std::vector<Box>& cells : table.rows) {
        Box line = lineOfCells(std::move(cells), table, xs, context);
        // y grows downwards. Two lines of ascent 1 and descent 0.5 get the baselines 1 and 2.5,
        // and ys becomes 0, 1.5, 3.
        const double baseline = ys.back() + line.ascent;
        ys.push_back(baseline + line.descent);
        whole.place(std::move(line), 0, baseline);
    }
    // Rules wait until the rows are placed, because the vertical ones run down to the final
    // ys.back(). Surplus rules are ignored.
    for (std::size_t i = 0; i < std::min(ys.size(), table.horizontalRules.size()); ++i) {
        drawRule(whole, {0, ys[i], xs.back(), ys[i]}, table.horizontalRules[i], context);
    }
    for (std::size_t i = 0; i < std::min(xs.size(), table.verticalRules.size()); ++i) {
        drawRule(whole, {xs[i], 0, xs[i], ys.back()}, table.verticalRules[i], context);
    }
    return whole;
}

/// Each cell of an equation's row ends with an aligner.
std::vector<Box> equationCells(const tex::Row& row, bool aligned, const Context& context) {
    std::vector<Box> cells;
    auto start = row.children.begin();
    // Here start marks where the current cell began and node looks for its aligner. The aligner
    // itself joins no cell, and two in a row yield an empty cell.
    for (auto node = start; node != row.children.end(); ++node) {
        const auto* space = node->as<tex::Space>();
        if (!space || !space->aligner) continue;
        // At this point cells.size() is the index of the cell being made, so in an aligned row the
        // flag is set for the columns that equationColumn sets left.
        cells.push_back(layOutNodes({start, node}, context, aligned && cells.size() % 2 == 1));
        start = node + 1;
    }
    return cells;
}

// Apart from gathered and cases layouts, columns work in pairs, right then left, that meet without
// a gap. Four columns come out as right, left, right after 0.9 em, left.
Column equationColumn(tex::EquationArray::Layout layout, std::size_t index, double em) {
    using Layout = tex::EquationArray::Layout;
    if (layout == Layout::Gathered) return {ColumnAlignment::Center};
    if (layout == Layout::Cases || index % 2 == 1) return {ColumnAlignment::Left};
    return {ColumnAlignment::Right, index == 0 ? 0 : kColumnGap * em};
}

}  // namespace

Box layOut(const tex::Matrix& node, const Context& context) {
    const Context inner =
        context.sized(context.isScript() ? std::max(context.size, node.cellSize) : node.cellSize);
    Table table{.rowPadding = inner.isScript() ? 0 : kRowPadding,
                .horizontalRules = node.horizontalRules,
                .verticalRules = node.verticalRules};
    // Half the gap on each side puts a vertical rule midway between two columns.
    const double padding = kColumnGap * inner.em() / 2;
    for (const ColumnAlignment alignment : node.alignments) {
        table.columns.push_back({alignment, padding, padding});
    }
    // Unless a rule stands there, the outer columns end close to their content.
    if (!table.columns.empty()) {
        // Both front() and back() need a non-empty rule list once there are columns. An outer
        // padding of 0.45 em shrinks to 0.1125 em.
        if (node.verticalRules.front() == RuleStyle::None) table.columns.front().paddingLeft /= 4;
        if (node.verticalRules.back() == RuleStyle::None) table.columns.back().paddingRight /= 4;
    }
    for (const std::vector<tex::Row>& row : node.rows) {
        std::vector<Box>& cells = table.rows.emplace_back();
        for (const tex::Row& cell : row) {
            cells.push_back(layOut(cell, inner));
        }
    }
    return context.centredOnAxis(arrange(std::move(table), inner));
}

Box layOut(const tex::EquationArray& node, const Context& context) {
    using Layout = tex::EquationArray::Layout;
    const bool cases = node.layout == Layout::Cases;
    const Context inner =
        cases ? context.sized(std::max(context.size, tex::MathSize::Text)) : context;
    Table table{.rowPadding = (cases ? kRowPadding : kEquationPadding) * inner.em(),
                .horizontalRules = node.horizontalRules};
    for (const tex::Row& row : node.rows) {
        table.rows.push_back(equationCells(row, node.layout == Layout::Aligned, inner));
        // Columns grow with the longest row so far: rows of 2 and 4 cells add columns 0 and 1,
        // then 2 and 3. This keeps lineOfCells within table.columns.
        while (table.columns.size() < table.rows.back().size()) {
            table.columns.push_back(equationColumn(node.layout, table.columns.size(), inner.em()));
        }
    }
    return context.centredOnAxis(arrange(std::move(table), inner));
}

}  // namespace talvine::desk::typeset
