/*
 * Condenses the measured rows into counts, ranges and one row worth looking at first. The single
 * rows stay in the measurement, which is read here and not changed. Its key names and status words
 * are the contract with measure_rows, so a renaming there silently empties fields here. With no
 * rows the report stops after the counts.
 */
#include <algorithm>
#include <limits>
#include <span>
#include <vector>

#include "mcp/review/ruled_rows/ruled_rows.hpp"

namespace talvine::mcp::review::ruled_rows {
namespace {

using Rows = std::span<const json::Value>;

// Tells the reader what the numbers mean: rows count from 0, a clearance of 0 is adjacent ink, a
// negative one is ink in or past a line. It has to change together with the measurement.
constexpr std::string_view kInspect =
    "按 rows 核对每个正文行，row 从首个可写格起按 0 编号。"
    "余量是新增可见像素与原纸暗线半对比度边缘间的空白像素数，零表示紧邻，"
    "负数表示进入或越过印线边缘。start_offset_px 比较首笔与下方实测线的可见左端；核对题号缩进。"
    "按格高归一的字高用于比较同类字。数字来自字框内成图与原纸单个 RGB 通道至少 8 级的可见差分，"
    "叠字、标点、线端裁切和纸上装饰需看原尺寸。null 或 partial 表示证据不全。layout_rows_in_cell "
    "大于 1 时，查看是否把多个原文行移进了同一格。先核对底纸上的横线及左右端，再决定是否修订 "
    "paper_guides。用任一行的 region 查看同版局部。";

std::optional<double> number(const json::Value& row, std::string_view key) {
    return json::as_f64(json::member(row, key));
}

// The status suffices, since measure_rows lets a contact outrank every other status.
bool has_contact(const json::Value& row) {
    return json::as_string(json::member(row, "status")) == kContactStatus;
}

bool is_partial(const json::Value& row) {
    return json::as_bool(json::member(row, "partial")).value_or(false);
}

/// The least and the greatest value of `key`, and their rows; none if no row has one.
std::optional<json::Value> range_of(Rows rows, std::string_view key) {
    using Entry = std::pair<double, json::Value>;
    // Rows with null for the key are left out, so they can be neither minimum nor maximum.
    std::vector<Entry> entries;
    for (const json::Value& row : rows) {
        if (const auto value = number(row, key)) {
            entries.emplace_back(*value, json::member(row, "row"));
        }
    }
    if (entries.empty()) return std::nullopt;
    // Of equal values this finds the first minimum and the last maximum.
    const auto [min, max] = std::ranges::minmax_element(entries, {}, &Entry::first);
    return json::Value{{"max", max->first},
                       {"max_row", max->second},
                       {"min", min->first},
                       {"min_row", min->second}};
}

/// The deepest contact, else the first crowded cell, else the row that starts furthest in.
const json::Value& row_to_inspect(Rows rows) {
    const auto contact_depth = [](const json::Value& row) {
        constexpr double kNone = std::numeric_limits<double>::infinity();
        if (!has_contact(row)) return kNone;
        return std::min(number(row, "min_upper_clearance_px").value_or(kNone),
                        number(row, "min_lower_clearance_px").value_or(kNone));
    };
    // Rows without contact rank as infinitely far, so the minimum is the deepest contact if there
    // is one. Clearances of -1 and -3 pick the row with -3. The dereference needs at least one
    // row, which row_report ensures.
    const json::Value& deepest = *std::ranges::min_element(rows, {}, contact_depth);
    if (has_contact(deepest)) return deepest;

    const auto crowded = std::ranges::find_if(
        rows, [](const json::Value& row) { return number(row, "layout_rows_in_cell") > 1; });
    if (crowded != rows.end()) return *crowded;

    // An empty optional orders below every number, so a row of unknown start wins only if all are
    // unknown. Running backwards gives ties to the lowest row: offsets 12, null, 30, 30 pick the
    // fourth.
    return *std::ranges::max_element(rows.rbegin(), rows.rend(), {}, [](const json::Value& row) {
        return number(row, "start_offset_px");
    });
}

}  // namespace

json::Value row_report(const json::Value& measurement, const PageAddress& page) {
    const Rows rows = measurement.at("rows").get_ref<const json::Value::array_t&>();
    json::Value report{{"inspect", kInspect},
                       {"occupied_cells", rows.size()},
                       {"partial_cells", std::ranges::count_if(rows, is_partial)},
                       {"possible_contact_cells", std::ranges::count_if(rows, has_contact)},
                       {"status", json::member(measurement, "status")}};
    // The range is left out altogether if no row has a value, rather than reported as null.
    if (auto range = range_of(rows, "start_offset_px")) report["start_offset_range"] = *range;
    if (auto range = range_of(rows, "median_glyph_height_in_cells")) {
        report["glyph_height_range"] = *range;
    }
    if (rows.empty()) return report;

    const json::Value& row = row_to_inspect(rows);
    for (const char* key :
         {"min_lower_clearance_px", "min_upper_clearance_px", "row", "start_offset_px"}) {
        report["inspect_row"][key] = json::member(row, key);
    }
    report["preview_arguments"] = page.arguments("review");
    // The region was already written as corners by the measurement, so it is copied as it is.
    report["preview_arguments"]["region"] = json::member(row, "region");
    return report;
}

}  // namespace talvine::mcp::review::ruled_rows
