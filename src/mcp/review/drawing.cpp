/*
 * Reports how the frame of each visible drawing sits in the photo compared with a frame square to
 * the paper's axes. That second frame is built in paper space from the drawing's own centre and
 * mean sides, then put through the same projection, so perspective affects both alike. Entries
 * start with null for whatever needs a projection, and add_perspective fills those in. The reply
 * stays untouched when no drawing qualifies.
 */
#include "mcp/review/drawing.hpp"

#include <cmath>

#include "mcp/paper/alignment.hpp"

namespace talvine::mcp::review::drawing {
namespace {

using engine::DrawingEntry;
using engine::Quad;

constexpr std::string_view kGuidance =
    "检查 diagram_perspective_check：把图形作为和正文同一纸面上的整件，看原纸、图和附近字迹。"
    "沿原纸横线对照上、下横边或箭杆，再用跨行的纸边、"
    "栏线或横线端点核对左右侧边的倾斜及上下宽度变化。";
constexpr std::string_view kInterpretation =
    "四角按左上、右上、右下、左下排列。"
    "参考框为以当前大小和位置沿纸面两轴放置后经现有模型投影的框。零角差只说明图框跟随模型；"
    "要在原纸上核对模型及图内线条、节点和标签。底边/顶边宽度比反映上下宽窄。rotated "
    "只校准了整体旋转。拆分细节的偏移表示与按外框共同变换的预期位置之差；有意单独移字时可能合理。"
    "保留有意的斜线和已协调的图形。参考轴不足时报告不确定。";
constexpr std::string_view kPlacement =
    "图文都偏时，先核对纸面标定，再决定是否用 paper_guides。仅此图不符且能在原纸上定位四角时，"
    "使用同版 layout_arguments 找整图 ID，再用 adjust_glyphs(whole_drawing=true, "
    "target_quad=实测四角) 同步框线、箭头和标签。只移位置用 whole_drawing=true 与 place_center。"
    "对比修前、修后裁区，核对相邻正文；移动后在新位置重查。超过八个图时可用 drawings_only "
    "分页检查。";
constexpr std::string_view kRulingUnits =
    "有逐行标定时，ruling_positions 用格数表示图框四角的位置，0 是第一条参考线。需要整格留位时，"
    "在原图核对预留的上、下边界和相邻正文。左右两侧分别跨多少格可辅助判断斜放或挤占邻格。"
    "图框含留白，标定范围外为外推值。";

// kPlacement names this limit in words and tells the client how to page beyond it, so both change
// together.
constexpr std::size_t kMaxItems = 8;
/// A shorter edge has no direction to speak of.
constexpr float kMinEdgeLength = 1;
constexpr float kDegreesPerRadian = 57.29578f;

/// An edge of a quad, by the indices of its corners.
struct Edge {
    std::size_t from = 0;
    std::size_t to = 0;

    PaperPoint vector(const Quad& quad) const {
        return {quad[to][0] - quad[from][0], quad[to][1] - quad[from][1]};
    }
    float length(const Quad& quad) const {
        const auto [x, y] = vector(quad);
        return std::hypot(x, y);
    }
};

// Corners run clockwise from the top left. The bottom edge goes from 3 to 2 so that it points
// rightwards like the top, and both sides point down.
constexpr Edge kTop{0, 1};
constexpr Edge kBottom{3, 2};
constexpr Edge kLeft{0, 3};
constexpr Edge kRight{1, 2};

std::optional<float> edge_angle_deg(const Quad& a, const Quad& b, Edge edge) {
    // The negation also turns down NaN lengths.
    if (!(edge.length(a) >= kMinEdgeLength && edge.length(b) >= kMinEdgeLength)) {
        return std::nullopt;
    }
    const auto [ax, ay] = edge.vector(a);
    const auto [bx, by] = edge.vector(b);
    // The cross and dot products give the angle without normalising either edge, and the sign is
    // dropped. Edges (100, 0) and (100, 10) give atan2(1000, 10000), about 5.7 degrees.
    return std::abs(std::atan2(ax * by - ay * bx, ax * bx + ay * by)) * kDegreesPerRadian;
}

// Above 1 the bottom is wider: 220 over 200 gives 1.1. Null when the top is too short to divide
// by.
json::Value bottom_to_top_ratio(const Quad& quad) {
    const float top = kTop.length(quad);
    return top >= kMinEdgeLength ? json::Value(kBottom.length(quad) / top) : json::Value();
}

/// The upright rectangle with the centre and the mean sides of a quad.
Quad squared(const Quad& quad) {
    const auto mean = [&](std::size_t axis) {
        return (quad[0][axis] + quad[1][axis] + quad[2][axis] + quad[3][axis]) / 4;
    };
    const float x = mean(0);
    const float y = mean(1);
    // The sum of two opposite sides over 4 is half their mean: 100 and 120 give 55, for a width of
    // 110. Lengths ignore direction, so any rotation of the quad drops out.
    const float half_width = (kTop.length(quad) + kBottom.length(quad)) / 4;
    const float half_height = (kLeft.length(quad) + kRight.length(quad)) / 4;
    return {{{x - half_width, y - half_height},
             {x + half_width, y - half_height},
             {x + half_width, y + half_height},
             {x - half_width, y + half_height}}};
}

json::Value ruling_positions(const imaging::Rulings& rulings, const Quad& paper_quad) {
    std::array<float, 4> rows{};
    for (std::size_t corner = 0; corner < rows.size(); ++corner) {
        // With the first ruling at 100 and a step of 40, a corner at 180 is at row 2. Values may
        // be fractional, or lie outside the calibrated range.
        rows[corner] = (paper_quad[corner][1] - rulings.first) / rulings.step;
    }
    // Bottom corner minus top corner, so an upright side has a positive height.
    const auto height = [&](Edge side) { return rows[side.to] - rows[side.from]; };
    return {{"calibrated_row_range", {0, std::ssize(rulings.rows) - 1}},
            {"corners_tl_tr_br_bl", rows},
            {"height_in_rows_left_right", {height(kLeft), height(kRight)}}};
}

/// Compares the drawing's frame with the one it would have if it sat square on the paper.
void add_perspective(json::Value& item, const DrawingEntry& drawing,
                     const imaging::PaperProjection& projection) {
    const Quad aligned = engine::to_photo(&projection, squared(drawing.paper_quad));
    for (const Edge edge : {kTop, kBottom, kLeft, kRight}) {
        // The member starts as null and becomes a list with the first value. The order of the
        // edges has to match the member's name, and a second call for the same item would append
        // four more.
        item["axis_difference_deg_top_bottom_left_right"].push_back(
            or_null(edge_angle_deg(drawing.photo_quad, aligned, edge)));
    }
    item["paper_aligned_photo_quad"] = aligned;
    item["paper_bottom_to_top_width_ratio"] = bottom_to_top_ratio(aligned);
    // Other kinds of projection have no numbered rows to count in.
    if (const auto* rulings = std::get_if<imaging::Rulings>(&projection)) {
        item["ruling_positions"] = ruling_positions(*rulings, drawing.paper_quad);
    }
}

json::Value describe_drawing(const DrawingEntry& drawing, const Region& region,
                             const PaperLayout& layout, const PageAddress& address) {
    json::Value listing = address.arguments("layout");
    // Makes the layout call return this one drawing, by its index among the drawings.
    listing.update({{"drawings_only", true}, {"limit", 1}, {"offset", drawing.index}});
    // The members that may not apply are present as null, so entries have the same shape on any
    // paper.
    json::Value item{{"axis_difference_deg_top_bottom_left_right", nullptr},
                     {"bottom_to_top_width_ratio", bottom_to_top_ratio(drawing.photo_quad)},
                     {"current_photo_quad", drawing.photo_quad},
                     {"id", drawing.id},
                     {"kind", drawing.kind},
                     {"layout_arguments", std::move(listing)},
                     {"native_image_arguments", address.clear_image_arguments(region)},
                     {"paper_aligned_photo_quad", nullptr},
                     {"paper_bottom_to_top_width_ratio", nullptr},
                     {"preview_arguments", address.review_arguments(region)},
                     {"separate_detail_alignment", nullptr}};
    if (layout.projection) add_perspective(item, drawing, *layout.projection);
    if (drawing.members) {
        item["separate_detail_alignment"] = {
            {"max_corner_offset_from_parent_px", drawing.members->max_drift},
            {"visible_parts", drawing.members->count}};
    }
    return item;
}

}  // namespace

void drawing_alignment_report(json::Value& reply, const std::optional<PaperLayout>& layout,
                              const PageAddress& address, std::span<const DrawingEntry> drawings,
                              CanvasSize page, std::optional<Region> filter) {
    // Ruled paper without a projection has been straightened.
    if (!layout || (layout->ruled && !layout->projection)) return;

    json::Value items = json::Value::array();
    std::size_t visible = 0;
    for (const DrawingEntry& drawing : drawings) {
        const Box box = engine::bounding_box(drawing.photo_quad);
        // The crop is widened by one line spacing to show the writing around the drawing. The
        // filter tests the bare box, so a drawing whose margin alone touches it is skipped.
        const auto region = region_of(widen(box, layout->line_spacing), page);
        if (!region || (filter && !overlaps(filter->box(), box))) continue;
        // Counting goes on past the limit: with 11 visible drawings the reply lists 8 and still
        // gives 11 as the total.
        if (++visible <= kMaxItems) {
            items.push_back(describe_drawing(drawing, *region, *layout, address));
        }
    }
    if (items.empty()) return;

    append_next_step(reply, kGuidance);
    reply["diagram_perspective_check"] = {
        {"alignment", json::member(paper::alignment_report(*layout), "alignment")},
        {"guidance", kGuidance},
        {"interpretation", kInterpretation},
        {"items", std::move(items)},
        {"placement", kPlacement},
        {"ruling_units", kRulingUnits},
        {"visible_drawings_in_crop", visible}};
}

}  // namespace talvine::mcp::review::drawing
