/*
 * Turns the content of a marker into a table in one pass: parse_table takes off a kind prefix,
 * cuts the rest into rows at top-level semicolons and hands each to add_row, which either draws a
 * rule or adds a data row. Rules are stored as slots around the cells, one more than there are
 * columns or rows. Any failure ends the whole parse, so a half-filled table never leaves
 * parse_table.
 */
#include "core/text/table.hpp"

#include <algorithm>
#include <utility>

#include "base/lookup.hpp"
#include "base/unicode.hpp"
#include "core/text/marker_text.hpp"

namespace talvine::text {
namespace {

// Depth 16 is still parsed; 17 is refused.
constexpr int kMaxTableDepth = 16;
// Counts data rows only; rule rows take no room.
constexpr std::size_t kMaxRows = 32;
constexpr std::size_t kMaxColumns = 32;

// The spaces are part of each prefix, and case matters: `bmatrix` and `Bmatrix` are different
// kinds. No entry begins with another, so their order is free.
constexpr std::pair<std::u32string_view, TableKind> kKindPrefixes[] = {
    {U" matrix: ", TableKind::Matrix},         {U" pmatrix: ", TableKind::ParenMatrix},
    {U" bmatrix: ", TableKind::BracketMatrix}, {U" Bmatrix: ", TableKind::BraceMatrix},
    {U" vmatrix: ", TableKind::BarMatrix},     {U" Vmatrix: ", TableKind::DoubleBarMatrix},
    {U" cases: ", TableKind::Cases},
};
constexpr std::pair<std::u32string_view, Rule> kRuleRows[] = {{U"──", Rule::Solid},
                                                              {U"╌╌", Rule::Dashed}};
constexpr std::pair<char32_t, Rule> kBars[] = {{U'|', Rule::Solid}, {U'┆', Rule::Dashed}};

/// The cells of a data row as written, and the rules to their left and after the last.
struct WrittenRow {
    std::vector<std::u32string_view> cells;
    // Holds one rule more than there are cells. The last slot is the one a bar may still fill.
    std::vector<Rule> rules{Rule::None};

    void add_cell(std::u32string_view cell) {
        cells.push_back(trim(cell));
        rules.push_back(Rule::None);
    }

    /// Takes a bar and the text since the previous separator; a bar before all text is the border.
    bool add_bar(std::u32string_view before, Rule rule) {
        // A bar must follow a space, a separator or the start of the row, so `a| b` is refused.
        if (!before.empty() && !before.ends_with(U' ')) return false;
        // With no text and no cell yet, the bar is the left border and adds no cell. Later on, an
        // empty stretch is an empty cell: `a  | b` has three cells, the middle one empty.
        if (!before.empty() || !cells.empty()) add_cell(before);
        // Fails if the slot already has a rule, as when a row opens with `| |`.
        return std::exchange(rules.back(), rule) == Rule::None;
    }
};

/// Cuts a row at double spaces and at bars that stand between spaces. The row is balanced.
std::optional<WrittenRow> split_cells(std::u32string_view text) {
    // Drops one space at each end, the one that sets the row off from its semicolon or marker; a
    // second one would count toward a separator.
    if (text.starts_with(U' ')) text.remove_prefix(1);
    if (text.ends_with(U' ')) text.remove_suffix(1);

    WrittenRow row;
    Nesting nesting;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        nesting.feed(text[at]);
        // Spaces and bars inside brackets belong to the cell.
        if (!nesting.at_top_level()) continue;
        const std::u32string_view pending = text.substr(start, at - start);
        const bool space_follows = text.substr(at + 1).starts_with(U' ');
        if (const auto rule = look_up(kBars, text[at])) {
            if (!row.add_bar(pending, *rule)) return std::nullopt;
            // Returning here keeps the right border from leaving an empty cell behind it.
            if (at + 1 == text.size()) return row;  // The right border.
            if (!space_follows) return std::nullopt;
        } else if (text[at] == U' ' && space_follows) {
            row.add_cell(pending);
        } else {
            continue;
        }
        // A separator takes two characters, the second a space. In `a | b` the bar is at 2, so the
        // next cell starts at 4.
        ++at;
        start = at + 1;
    }
    row.add_cell(text.substr(start));
    return row;
}

// A quotation mark may only begin a cell: `5"` makes the whole table fail, as does an image among
// the items.
std::optional<ItemList> parse_cell(std::u32string_view written, Scope scope) {
    if (!written.starts_with(U'"') && is_among(U'"', written)) return std::nullopt;
    auto items = parse_marker_text(written, scope);
    if (items && std::ranges::any_of(*items, &TextItem::is<Image>)) return std::nullopt;
    return items;
}

bool add_data_row(Table& table, std::u32string_view text, Scope scope) {
    const auto row = split_cells(text);
    // A row that is a lone bar has a border but no cells.
    if (!row || row->cells.empty() || row->cells.size() > kMaxColumns) return false;
    if (table.rows.size() == kMaxRows) return false;
    if (table.rows.empty()) table.column_rules = row->rules;
    // Since there is one more rule than cells, this also makes every row as wide as the first.
    if (row->rules != table.column_rules) return false;

    std::vector<ItemList>& cells = table.rows.emplace_back();
    for (const std::u32string_view written : row->cells) {
        auto cell = parse_cell(written, scope);
        if (!cell) return false;
        cells.push_back(std::move(*cell));
    }
    // Opens the slot below the new row, which a rule row may fill next.
    table.row_rules.push_back(Rule::None);
    return true;
}

// A rule row fills the last slot, so it lies above the first data row or below the latest one. For
// `a | b ; ── ; c | d` the slots end as none, solid, none. Two rule rows in succession fail.
bool add_row(Table& table, std::u32string_view text, Scope scope) {
    const auto rule = look_up(kRuleRows, trim(text));
    if (!rule) return add_data_row(table, text, scope);
    return std::exchange(table.row_rules.back(), *rule) == Rule::None;
}

bool is_complete(const Table& table) {
    if (table.rows.empty()) return false;
    // The first row speaks for all, as add_data_row keeps them equally wide.
    if (table.kind == TableKind::Cases) return table.rows.front().size() == 2;
    if (table.kind != TableKind::Plain) return true;
    // Without a prefix, only rules and a second row tell a table from bracketed prose.
    const auto drawn = [](Rule rule) { return rule != Rule::None; };
    return table.rows.size() > 1 && (std::ranges::any_of(table.column_rules, drawn) ||
                                     std::ranges::any_of(table.row_rules, drawn));
}

}  // namespace

std::optional<Table> parse_table(std::u32string_view content, Scope scope) {
    if (scope.depth > kMaxTableDepth || !is_marker_content(content)) return std::nullopt;

    Table table;
    // The slot above the first row; add_row relies on there being a last slot from the start.
    table.row_rules = {Rule::None};
    for (const auto& [prefix, kind] : kKindPrefixes) {
        if (!content.starts_with(prefix)) continue;
        table.kind = kind;
        content.remove_prefix(prefix.size() - 1);  // The last space belongs to the first row.
        break;
    }

    const auto rows = split_top_level(content, U';');
    if (!rows) return std::nullopt;
    for (const std::u32string_view row : *rows) {
        if (!add_row(table, row, scope)) return std::nullopt;
    }
    if (!is_complete(table)) return std::nullopt;
    return table;
}

}  // namespace talvine::text
