/*
 * Turns the edge widths measured on a paper into a JSON report that says where its print looks
 * soft. The two cells that differ most in one scan direction steer the status and the regions to
 * inspect, and the same pair supplies the anchors of the gradient in the finish comparison. The
 * samples of a draft come from the cache, or else from decoding its stored paper, after which they
 * are cached. For a review, the finish comparison is taken out of the report and put at the top
 * level of the reply.
 */
#include "mcp/paper/focus.hpp"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <span>

#include "base/json/record.hpp"
#include "core/export/blur_settings.hpp"
#include "core/imaging/decode.hpp"
#include "mcp/limits.hpp"

namespace talvine::mcp::paper::focus {
namespace {

using inputs::Point;
using Samples = std::span<const PaperEdgeSample>;

/// Edge widths, in pixels.
constexpr float kBroadWidth = 2;
constexpr float kSignificantDifference = 1.1f;
// Lower than the significant difference, so a finish comparison can be offered for a sheet whose
// status reports no spatial variation.
constexpr float kFinishDifference = 0.5f;
// Kept from both ends, so a sample can only lie between two widths that are more than 0.5 apart. A
// significant pair is at least 1.1 apart and leaves room for one.
constexpr float kIntermediateMargin = 0.25f;
constexpr float kSignificantRatio = 1.65f;
// Half of the 16 cells. Four cells on a diagonal already touch every row and column, so coverage
// alone would not be enough.
constexpr std::size_t kCellsForWholeSheet = 8;
constexpr review::CanvasSize kPreviewSize{240, 160};
// The blur at the softer anchor of the trial gradient. The sharper anchor gets 0.
constexpr double kTrialSigma = 0.8;

constexpr std::string_view kMethod =
    "Native 20–80% lightness transition width on opposing, locally contrasted stroke edges, "
    "confirmed by parallel profiles. Comparisons use the same scan direction. Print, material "
    "and capture can all broaden an edge.";
constexpr std::string_view kLocalEditGuidance =
    "优先检查用户指明的位置，可平移 region 连续查看过渡，保留原纸与清晰区。"
    "仅在裁图或用户反馈支持时，对可独立选择的字或图块分区小调 softness 后复看。"
    "若布局只给流程图及其标签一个字形 ID，softness 会影响整张图；"
    "需要只改某一部分应在可局部修改的图源中处理。";
constexpr std::string_view kFinishGuidance =
    "照片 PNG 定稿前，若原尺寸观察也显示一侧较软，先比较本版两处裁图。分别把 softer_area 和 "
    "sharper_area 中的 clear、gradient 参数传给 preview_handwriting，"
    "比较同一位置的纸面细线与笔画。参考框缺少字迹时，两档的 region 一起移到附近的小字，"
    "锚点仍按整页。0.8→0 是试看的强度；边缘宽度也受印刷影响。清晰版已协调、"
    "渐变使细字变淡或看不出收益时选清晰版。否则用预览过的同一组渐变参数导出 ZIP。";
constexpr std::string_view kFinishHint =
    "照片 PNG 定稿时，请打开 png_finish_comparison：在同一版的偏软和偏清两处，分别比较 clear 和 "
    "gradient 的原尺寸图，再选导出参数。两档都协调或渐变损失细笔时选清晰版。";
constexpr std::string_view kNoEdgesGuidance =
    "底纸上可重复测量的深色边缘不足。用原尺寸检查原纸上的细线或印字，尤其留意用户标注的位置。";
constexpr std::string_view kVariationGuidance =
    "底纸不同位置的深色印刷边缘过渡宽度有差异。按区域参数用原尺寸从较清晰处经过交界到较软处，"
    "对照当地纸上细线、图形轮廓、图内标签和正文。between_samples 是待核对点。";
constexpr std::string_view kBroadGuidance =
    "受支持的底纸样本有较宽的边缘过渡。按区域参数检查原尺寸印迹，比较各处图线、"
    "标签和正文与当地纸边。";
constexpr std::string_view kNoSofteningGuidance =
    "采样差异未达显著门槛。有同向可比样本时，参考裁区给出较窄与较宽的实测边缘。"
    "缓慢渐变和很小的软区可能遗漏。沿同一条纸上印线或同类印字连续检查相邻区域，用原尺寸对照图线、"
    "图内标签和正文。";

// Both views point to string literals, so a status can be copied and returned freely.
struct Status {
    std::string_view name;
    std::string_view guidance;
};

constexpr Status kInsufficientSupport{"insufficient_edge_support", kNoEdgesGuidance};
constexpr Status kSpatialVariation{"spatial_variation", kVariationGuidance};
constexpr Status kBroadAcrossSheet{"broad_edges_across_sheet", kBroadGuidance};
constexpr Status kBroadInSamples{"broad_edges_in_samples", kBroadGuidance};
constexpr Status kNoClearSoftening{"no_clear_softening_in_samples", kNoSofteningGuidance};

bool in_same_cell(const PaperEdgeSample& a, const PaperEdgeSample& b) {
    return a.column == b.column && a.row == b.row;
}

/// Two cells, scanned in the same direction.
struct SamplePair {
    // Copies, so a pair does not depend on the samples it was chosen from.
    PaperEdgeSample narrower;
    PaperEdgeSample broader;

    float difference() const {
        return broader.median_edge_width_px - narrower.median_edge_width_px;
    }
    // All three tests must hold, and which one binds depends on the narrower width. From 1.0 the
    // broader edge must reach 2.1, set by the difference; from 2.0 it must reach 3.3, set by the
    // ratio. The ratio keeps a sheet that is soft throughout from counting as uneven over a modest
    // difference.
    bool is_significant() const {
        const float width = broader.median_edge_width_px;
        return width >= kSignificantRatio * narrower.median_edge_width_px && width >= kBroadWidth &&
               difference() >= kSignificantDifference;
    }
    // Whole pixels, rounded down: x values of 101 and 200 give 150. Nothing was measured there.
    Point midpoint() const {
        return {(narrower.point[0] + broader.point[0]) / 2,
                (narrower.point[1] + broader.point[1]) / 2};
    }
};

/// The pair that differs most: of the significant ones if there are any, else of all.
std::optional<SamplePair> most_different_pair(Samples samples) {
    // Significance is compared first and the difference only breaks ties. Widths 4.0 and 6.0
    // differ by 2.0 but fail the ratio, so 1.0 and 2.5, which differ by only 1.5 but are
    // significant, win over them.
    const auto rank = [](const SamplePair& pair) {
        return std::pair(pair.is_significant(), pair.difference());
    };
    // Stays empty when no two cells have a sample in the same direction, even if there are
    // samples.
    std::optional<SamplePair> best;
    for (const PaperEdgeSample& narrower : samples) {
        for (const PaperEdgeSample& broader : samples) {
            if (narrower.horizontal != broader.horizontal) continue;
            const SamplePair pair{narrower, broader};
            // The cell test also drops a sample paired with itself. A negative difference is a
            // pair in the wrong order; the loops meet it again with the roles swapped.
            if (in_same_cell(narrower, broader) || pair.difference() < 0) continue;
            // Only a strictly higher rank replaces the best, so among equals the first in sample
            // order stays and the report is repeatable.
            if (!best || rank(pair) > rank(*best)) best = pair;
        }
    }
    return best;
}

/// Between the two both in its place on the sheet and in its width.
bool lies_between(const PaperEdgeSample& sample, const SamplePair& pair) {
    // Accepts its ends in either order, because the broader cell may be left of or above the
    // narrower one.
    const auto within = [](std::uint32_t value, std::uint32_t a, std::uint32_t b) {
        return std::min(a, b) <= value && value <= std::max(a, b);
    };
    const auto& [narrower, broader] = pair;
    // The ranges include their ends, so the two cells of the pair have to be excluded by name. For
    // cells at columns 0 and 3 of row 1 with widths 1.0 and 2.5, only columns 1 and 2 of that row
    // qualify, with a width strictly between 1.25 and 2.25.
    return sample.horizontal == narrower.horizontal && !in_same_cell(sample, narrower) &&
           !in_same_cell(sample, broader) &&
           sample.median_edge_width_px > narrower.median_edge_width_px + kIntermediateMargin &&
           sample.median_edge_width_px < broader.median_edge_width_px - kIntermediateMargin &&
           within(sample.column, narrower.column, broader.column) &&
           within(sample.row, narrower.row, broader.row);
}

// The qualifying sample nearest to the midpoint, or null if none qualifies. The pointer leads into
// the storage behind `samples` and is valid only as long as that is.
const PaperEdgeSample* intermediate_sample(Samples samples, const SamplePair& pair) {
    // Signed 64-bit differences can go below zero and be squared without overflow. Only the order
    // of the distances matters, so no root is taken.
    const auto squared_distance = [middle = pair.midpoint()](const PaperEdgeSample& sample) {
        const std::int64_t dx = std::int64_t{sample.point[0]} - middle[0];
        const std::int64_t dy = std::int64_t{sample.point[1]} - middle[1];
        return dx * dx + dy * dy;
    };
    const PaperEdgeSample* nearest = nullptr;
    for (const PaperEdgeSample& sample : samples) {
        if (!lies_between(sample, pair)) continue;
        if (!nearest || squared_distance(sample) < squared_distance(*nearest)) nearest = &sample;
    }
    return nearest;
}

/// The last of the widest. There must be a sample.
const PaperEdgeSample& widest_sample(Samples samples) {
    // max_element returns the first of equal maxima, so running backwards yields the last one. On
    // an empty range it would return the end, which must not be dereferenced.
    return *std::ranges::max_element(samples.rbegin(), samples.rend(), {},
                                     &PaperEdgeSample::median_edge_width_px);
}

std::size_t supported_cells(Samples samples) {
    // One bit for each cell, so a cell with both a horizontal and a vertical sample counts once.
    // Row 2, column 3 sets bit 11.
    std::bitset<kGridCells * kGridCells> cells;
    for (const auto& sample : samples)
        cells.set(sample.row * kGridCells + sample.column);
    return cells.count();
}

// A single narrow sample rules the whole sheet out. Without samples no column is set, so the
// answer is false.
bool is_broad_across_sheet(Samples samples) {
    std::bitset<kGridCells> columns;
    std::bitset<kGridCells> rows;
    for (const PaperEdgeSample& sample : samples) {
        if (sample.median_edge_width_px < kBroadWidth) return false;
        columns.set(sample.column);
        rows.set(sample.row);
    }
    return columns.all() && rows.all() && supported_cells(samples) >= kCellsForWholeSheet;
}

// The order of the tests matters. The empty case must come first because widest_sample needs a
// sample. Variation comes before breadth, so widths of 2.0 and 4.0 report variation although both
// are broad. Widths from 2.0 to 2.8 are not significant and count as broad across the sheet if
// enough cells are covered; with one sample at 1.8 they are only broad in samples.
Status classify(Samples samples, const std::optional<SamplePair>& pair) {
    if (samples.empty()) return kInsufficientSupport;
    if (pair && pair->is_significant()) return kSpatialVariation;
    if (is_broad_across_sheet(samples)) return kBroadAcrossSheet;
    return widest_sample(samples).median_edge_width_px >= kBroadWidth ? kBroadInSamples
                                                                      : kNoClearSoftening;
}

/// Writes the places of a sheet that the client should look at.
class Places {
public:
    // Keeps references to both arguments, which must outlive this object.
    Places(const PaperEdgeSamples& edges, const review::PageAddress& page)
        : edges_(edges), page_(page) {}

    json::Value regions(const std::optional<SamplePair>& pair) const {
        // Nothing was measured, so the client is sent to the middle of the image.
        if (edges_.samples.empty()) {
            return json::Value::array(
                {point_region("inspect_paper", {edges_.width / 2, edges_.height / 2})});
        }
        // There are samples, but no two cells can be compared, so the widest stands alone.
        if (!pair) {
            return json::Value::array(
                {sample_region("paper_edge_sample", widest_sample(edges_.samples))});
        }
        // The pair is still shown, but its roles call it a reference and do not claim a
        // difference.
        if (!pair->is_significant()) {
            return {sample_region("narrower_reference", pair->narrower),
                    sample_region("broader_reference", pair->broader)};
        }
        // Without a measured sample in between, the midpoint is given as a bare place: it has
        // preview arguments but no width or stroke counts.
        const PaperEdgeSample* intermediate = intermediate_sample(edges_.samples, *pair);
        return {sample_region("narrower_edges", pair->narrower),
                sample_region("broader_edges", pair->broader),
                intermediate ? sample_region("intermediate_edges", *intermediate)
                             : point_region("between_samples", pair->midpoint())};
    }

    std::optional<json::Value> finish_comparison(const SamplePair& pair) const {
        const Point softer = pair.broader.point;
        const Point sharper = pair.narrower.point;
        // Coinciding anchors would give the gradient no direction, and a side of one pixel would
        // make anchor() divide by zero.
        if (pair.difference() < kFinishDifference || softer == sharper || edges_.width < 2 ||
            edges_.height < 2) {
            return std::nullopt;
        }
        const Gradient gradient{anchor(softer, kTrialSigma), anchor(sharper, 0)};
        return json::Value{{"guidance", kFinishGuidance},
                           {"sharper_area", blur_advice(sharper, gradient)},
                           {"softer_area", blur_advice(softer, gradient)}};
    }

private:
    review::Region around(Point point) const {
        return review::region_around(point, kPreviewSize, {edges_.width, edges_.height});
    }

    json::Value point_region(std::string_view role, Point point) const {
        return {{"role", role}, {"preview_arguments", page_.review_arguments(around(point))}};
    }

    json::Value sample_region(std::string_view role, const PaperEdgeSample& sample) const {
        json::Value region = point_region(role, sample.point);
        region["median_edge_width_px"] = sample.median_edge_width_px;
        region["sample_point"] = sample.point;
        region["sampled_strokes"] = sample.sampled_strokes;
        region["scan_direction"] = sample.horizontal ? "horizontal" : "vertical";
        region["supported_tracks"] = sample.supported_tracks;
        return region;
    }

    // Maps pixels to 0..1 with the last pixel at exactly 1: in a width of 1001, x 500 becomes 0.5.
    // Both sides must be at least 2 pixels, which finish_comparison checks first.
    Anchor anchor(Point point, double sigma_px) const {
        return {point[0] / (edges_.width - 1.0), point[1] / (edges_.height - 1.0), sigma_px};
    }

    // Both previews show the same crop and differ only in their blur, so the client compares
    // nothing else. The uniform blur is erased because the gradient takes its place.
    json::Value blur_advice(Point point, const Gradient& gradient) const {
        const json::Value clear = page_.clear_image_arguments(around(point));
        json::Value graded = clear;
        graded.erase("export_blur_px");
        graded["export_blur_gradient"] = json::to_value(gradient);
        return {{"clear", clear}, {"gradient", std::move(graded)}};
    }

    const PaperEdgeSamples& edges_;
    const review::PageAddress& page_;
};

}  // namespace

json::Value analyze_paper_focus(const PaperEdgeSamples& edges, const review::PageAddress& page,
                                bool include_png_finish) {
    const std::optional<SamplePair> pair = most_different_pair(edges.samples);
    const Status status = classify(edges.samples, pair);
    const Places places(edges, page);
    json::Value result{{"grid", {kGridCells, kGridCells}},
                       {"guidance", status.guidance},
                       {"local_edit_guidance", kLocalEditGuidance},
                       {"method", kMethod},
                       {"regions", places.regions(pair)},
                       {"status", status.name},
                       {"supported_cells", supported_cells(edges.samples)}};
    if (include_png_finish && pair) {
        if (auto comparison = places.finish_comparison(*pair)) {
            result["png_finish_comparison"] = *std::move(comparison);
        }
    }
    return result;
}

Result<std::optional<json::Value>> paper_focus_check(PaperEdgeCache& cache,
                                                     const drafts::DraftSettings& settings,
                                                     const review::PageAddress& page,
                                                     bool include_png_finish) {
    // A draft without paper is no failure: the result succeeds and is empty.
    if (!settings.paper_layout) return std::nullopt;
    // The cache returns its entry by value, so these samples stay valid whatever other threads do
    // to the cache afterwards.
    std::optional<PaperEdgeSamples> edges = cache.find(settings.draft_id);
    if (!edges) {
        const std::optional<Bytes> stored = TRY(drafts::paper_image(settings));
        if (!stored) return std::nullopt;
        // A failed decode returns here, before the insert, so failures are never cached and the
        // next call tries again.
        edges = sample_paper_edges(TRY(imaging::decode_image_limited(*stored, kLimits)));
        cache.insert(settings.draft_id, *edges);
    }
    return std::optional(analyze_paper_focus(*edges, page, include_png_finish));
}

Result<> png_finish_comparison(PaperEdgeCache& cache, const drafts::DraftSettings& settings,
                               const review::PageAddress& page, FinishOptions options,
                               json::Value& reply) {
    // Neither part of the answer is wanted, so the paper is not decoded at all.
    if (options.transparent_png && !options.include_focus_check) return {};
    auto check = TRY(paper_focus_check(cache, settings, page, !options.transparent_png));
    if (!check) return {};

    if (const auto comparison = check->find("png_finish_comparison"); comparison != check->end()) {
        // Moved out before the erase, which ends the life of the element that the iterator points
        // to.
        reply["png_finish_comparison"] = std::move(*comparison);
        check->erase(comparison);
        review::append_next_step(reply, kFinishHint);
        if (reply.contains("photo_appearance")) {
            reply["photo_appearance"]["png_finish_guidance"] = kFinishHint;
        }
    }
    // Comes after the erase, so the check does not repeat the comparison already in the reply.
    if (options.include_focus_check) reply["paper_focus_check"] = *std::move(check);
    return {};
}

}  // namespace talvine::mcp::paper::focus
