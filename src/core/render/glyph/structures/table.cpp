#include "core/render/glyph/structures/table.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/fonts/raster_budget.hpp"
#include "core/render/glyph/budget.hpp"
#include "core/render/glyph/character.hpp"
#include "core/render/glyph/compose.hpp"
#include "core/render/glyph/layout.hpp"
#include "core/render/glyph/structures/matrix.hpp"
#include "core/render/line_fit/row.hpp"

namespace talvine::render::glyph::table {
namespace {

using text::Rule;
using text::TableKind;

constexpr std::size_t kMaxRowsOrColumns = 32;
/// Room for the rules around the body, in the raster budget.
constexpr int kBorderAllowance = 4;

/// The drawn cells, in rows of equal height and columns as wide as their widest cell.
struct TableLayout {
    std::vector<std::vector<Glyph>> cells;
    /// The left edge of each column, then the right edge of the last.
    std::vector<int> column_x;
    int row_pitch = 0;
    /// The margin inside a cell, on each side.
    int pad = 0;
    /// On lined paper, the paper that each cell keeps above the rule under it, as prose does above
    /// its ruling; elsewhere none, and cells are centred in their rows.
    std::optional<int> standing_gap;

    int width() const { return column_x.back(); }
    int height() const { return static_cast<int>(cells.size()) * row_pitch; }
};

bool has_valid_shape(const text::Table& table) {
    const auto in_range = [](std::size_t count) {
        return count >= 1 && count <= kMaxRowsOrColumns;
    };
    const std::size_t columns = table.column_rules.size() - 1;
    return in_range(columns) && in_range(table.rows.size()) &&
           table.row_rules.size() == table.rows.size() + 1 &&
           std::ranges::all_of(table.rows, [&](const auto& row) { return row.size() == columns; });
}

/// Whether a table is drawn on the rulings of lined paper, as a student draws one into an exercise
/// book: a plain table that stands on a line of its own, not one inside a formula or a cell.
bool on_rulings(const GlyphContext& context, const text::Table& table, int depth) {
    return context.row_pitch > 0 && table.kind == TableKind::Plain && depth == 0;
}

/// Writes a cell that is a little too tall for a row of lined paper smaller, down to
/// `kLeastRowScale` of its height, so that it fits between two rulings, as a student writes a
/// fraction into a row.
void fit_cell_into_row(Glyph& cell, const GlyphContext& context) {
    const auto band = static_cast<float>(line::Row(context.row_pitch, context.row_gap).band);
    const auto height = static_cast<float>(cell.height());
    if (band < 1 || height <= band || band < kLeastRowScale * height) return;
    const float scale = band / height;
    const int width = std::max(round_to<int>(static_cast<float>(cell.width()) * scale), 1);
    cell.resample(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(band),
                  context.fine_below_2());
}

Result<TableLayout> layout_table(GlyphContext& context, const text::Table& table, float size,
                                 int depth, bool ruled) {
    if (!has_valid_shape(table)) return fail("invalid_layout", "表格行列结构无效");

    TableLayout layout{.pad = std::max(3, round_to<int>(0.26F * size))};
    std::vector<int> widths(table.column_rules.size() - 1, round_to<int>(0.35F * size));
    int row_height = round_to<int>(0.77F * size);
    int tallest = 0;
    ChildBudget budget;
    for (const auto& row : table.rows) {
        std::vector<Glyph>& drawn = layout.cells.emplace_back();
        for (const text::ItemList& items : row) {
            Glyph cell = TRY(render_run(context, items, size, depth + 1));
            if (ruled) fit_cell_into_row(cell, context);
            if (!budget.add(cell)) return fail("invalid_layout", "表格子结构超过内存预算");
            widths[drawn.size()] = std::max(widths[drawn.size()], cell.width());
            row_height = std::max(row_height, cell.height());
            tallest = std::max(tallest, cell.height());
            drawn.push_back(std::move(cell));
        }
    }

    layout.column_x = {0};
    for (int width : widths) {
        layout.column_x.push_back(layout.width() + 2 * layout.pad + width);
    }
    layout.row_pitch = 2 * layout.pad + row_height;
    if (ruled) {
        // Whole rows of the paper, enough for the tallest cell and the paper it keeps from the
        // rules.
        const float pitch = context.row_pitch;
        const int beyond = tallest - line::Row(pitch, context.row_gap).band;
        const float rows =
            std::max(1.0F, std::ceil(static_cast<float>(beyond) / std::floor(pitch)) + 1);
        layout.row_pitch = round_to<int>(rows * pitch);
        layout.standing_gap = round_to<int>(context.row_gap);
    }
    return layout;
}

std::vector<PlacedGlyph> place_cells(TableLayout layout, TableKind kind, PixelPoint origin) {
    std::vector<PlacedGlyph> placed;
    int row_top = origin.y;
    for (std::vector<Glyph>& row : layout.cells) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            Glyph& cell = row[column];
            const int left = layout.column_x[column];
            const int ink_x = kind == TableKind::Cases
                                  ? left + layout.pad
                                  : (left + layout.column_x[column + 1] - cell.width()) / 2;
            const int x = origin.x + ink_x - cell.left;
            const int ink_y = layout.standing_gap
                                  ? layout.row_pitch - *layout.standing_gap - cell.height()
                                  : (layout.row_pitch - cell.height()) / 2;
            const int y = row_top + ink_y - cell.top;
            placed.push_back({std::move(cell), x, y});
        }
        row_top += layout.row_pitch;
    }
    return placed;
}

std::vector<PenStroke> rule_strokes(const TableLayout& layout, const text::Table& table,
                                    PixelPoint origin, float size, int pen_width) {
    const int dash = std::max(3, round_to<int>(0.12F * size));
    std::vector<PenStroke> strokes;
    const auto push_rule = [&](Rule rule, PixelPoint start, PixelPoint direction, int length) {
        const auto at = [&](int distance) {
            return PixelPoint{start.x + direction.x * distance, start.y + direction.y * distance};
        };
        if (rule == Rule::Dashed) {
            for (int from = 0; from < length; from += 2 * dash) {
                strokes.push_back({{at(from), at(std::min(length, from + dash))}, pen_width});
            }
        } else if (rule == Rule::Solid || table.kind == TableKind::Plain) {
            strokes.push_back({{start, at(length)}, pen_width});
        }
    };

    for (std::size_t column = 0; column < table.column_rules.size(); ++column) {
        push_rule(table.column_rules[column], {origin.x + layout.column_x[column], origin.y},
                  {0, 1}, layout.height());
    }
    int y = origin.y;
    for (Rule rule : table.row_rules) {
        push_rule(rule, {origin.x, y}, {1, 0}, layout.width());
        y += layout.row_pitch;
    }
    return strokes;
}

bool overshoot_fits(int width, int height, int pen_width, float reach) {
    const int pixels = round_to<int>(reach);
    const int margin = (pixels + pen_width / 2) * 2 + 1;
    return pixels > 0 && fonts::fits_raster_budget(width + margin, height + margin);
}

/// A hand runs a little past the corners of a grid, with one of the two borders that meet there.
void overshoot_corners(GlyphContext& context, const TableLayout& layout, const text::Table& table,
                       PixelPoint origin, float size, int pen_width,
                       std::vector<PenStroke>& strokes) {
    const float reach = std::min(0.105F * size, 5.0F) * context.bow_factor;
    if (!overshoot_fits(layout.width(), layout.height(), pen_width, reach)) return;

    Rng rng = context.next_glyph_rng();
    for (const bool bottom : {false, true}) {
        for (const bool right : {false, true}) {
            const Rule across = bottom ? table.row_rules.back() : table.row_rules.front();
            const Rule down = right ? table.column_rules.back() : table.column_rules.front();
            if (across == Rule::Dashed || down == Rule::Dashed) continue;

            const int run = round_to<int>((2 * rng.next_unit_23() - 1) * reach);
            const PixelPoint corner{origin.x + (right ? layout.width() : 0),
                                    origin.y + (bottom ? layout.height() : 0)};
            PixelPoint end = corner;
            if (run > 0) end.x += right ? run : -run;
            if (run < 0) end.y += bottom ? -run : run;
            if (run != 0) strokes.push_back({{corner, end}, pen_width});
        }
    }
}

/// Twice the row of a glyph's middle, which keeps half rows exact.
int doubled_middle(const Glyph& glyph) {
    return glyph.height() + 2 * glyph.top;
}

}  // namespace

Result<Glyph> draw_table_item(GlyphContext& context, const text::Table& table, float size,
                              int depth) {
    const bool ruled = on_rulings(context, table, depth);
    TableLayout layout = TRY(layout_table(context, table, size, depth + 1, ruled));
    const int width = layout.width();
    const int height = layout.height();
    TRY(check_raster_budget(width + kBorderAllowance, height + kBorderAllowance));

    const bool plain = table.kind == TableKind::Plain;
    const int axis = plain ? 0 : doubled_middle(TRY(render_char(context, U'x', size))) / 2;
    matrix::Delimiters delimiters =
        context.fine_selected_19
            ? TRY(matrix::draw_matrix(context, table.kind, width, height, size))
            : matrix::delimiter_strokes(table.kind, width, height, size);
    // On the rulings the lowest rule lies on the baseline, which the line puts on a ruling.
    const PixelPoint origin{delimiters.offset, ruled ? -height : axis - height / 2};

    const int pen_width = matrix::rule_width(size);
    std::vector<PenStroke> strokes = rule_strokes(layout, table, origin, size, pen_width);
    if (plain) overshoot_corners(context, layout, table, origin, size, pen_width, strokes);
    for (PenStroke& stroke : delimiters.strokes) {
        for (PixelPoint& point : stroke.points) {
            point.y += origin.y;
        }
        strokes.push_back(std::move(stroke));
    }

    const int closing = table.kind == TableKind::Cases ? 0 : delimiters.offset;
    const auto advance = static_cast<float>(origin.x + width + layout.pad + closing);
    std::vector<PlacedGlyph> placed = place_cells(std::move(layout), table.kind, origin);
    placed.push_back({std::move(delimiters.glyph), 0, origin.y});
    Glyph glyph = TRY(rasterize(advance, placed, strokes, context.fine_below_2()));

    // Without delimiters or rules only the cells' ink shows, so that is what is centred.
    if (table.kind == TableKind::Matrix) {
        const Glyph x = TRY(render_char(context, U'x', size));
        glyph.top += (doubled_middle(x) - doubled_middle(glyph)) / 2;
    }
    return glyph;
}

}  // namespace talvine::render::glyph::table
