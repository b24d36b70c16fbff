/*
 * Compares how far added writing darkens the page with how far printed strokes darken the bare
 * paper around it, at a few places down a page. Glyphs that lie on the page and clear of drawings
 * are sorted top to bottom, and one to four of them become samples. For each sample the code
 * gathers neighbouring glyph boxes, crops a context around them, scans the paper there for strokes
 * and the boxes for darkened pixels, and turns both into a status with its numbers. A second step
 * adds the arguments of follow-up calls, and reads the regions that the first step stored in each
 * sample.
 */
#include "mcp/review/paper_ink.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "base/numeric.hpp"
#include "mcp/review/layout_view.hpp"
#include "mcp/review/local/polygon.hpp"

namespace talvine::mcp::review::paper_ink {
namespace {

using engine::RowGlyph;
using Glyphs = std::span<const RowGlyph>;

// The numbers in this text are typed by hand: 8 is kVisibleDelta, 24 is kDarkerLevels, 1.35 is
// kDarkerRatio, and the 90th percentile is taken in measure_writing. Changing one of those means
// changing this text too.
constexpr std::string_view kMethod =
    "Original paper: smaller of the two local light-to-dark edge drops on paired dark strokes, "
    "supported on parallel profiles. Added writing: median of each sampled text box’s 90th "
    "percentile paper-minus-output visible luma drop (changed pixels >=8). Scale 0–255. Profiles "
    "can revisit a single printed rule. The paper sample favors marks within one local glyph "
    "height, then uses the native context crop if support is sparse. The numeric difference flag "
    "requires added writing to exceed the paper P75 by at least 24 luma levels and by a factor "
    "of 1.35. Mark type, lighting and intended pen color affect the comparison.";
// Refers to preview_arguments and layout_arguments, the keys that paper_ink_guidance writes into
// each sample, so the names have to stay the same in both places.
constexpr std::string_view kGuidance =
    "先看最上方实际落字，再对照中、下部或用户点名区域。按 preview_arguments "
    "在原尺寸比较底纸/成图，核对当地横线、印字与新增字迹是否适合相互参照。差值是局部参考；"
    "淡横线与较深手写字可以是有意搭配。效果确实太重时，用 layout_arguments 核对目标字形，"
    "按当地印迹分区小调 opacity；有渐变时分段过渡，保留合适区域，用同一裁区复看。"
    "印迹混杂时仍可参考新增笔迹高于纸面样本较深四分位的幅度；先核对参照笔画种类和位置。"
    "印迹不足时仅凭数字不能判断。";

/// Glyphs this many heights apart are in different rows.
constexpr float kRowGap = 0.7f;
// The sampled glyph takes one of these places itself, being at distance 0 from itself.
constexpr std::size_t kMaxWritingBoxes = 12;
// A box with fewer darkened pixels gives no percentile to the median, though its pixels still
// count towards kMinChangedPixels.
constexpr std::uint64_t kMinPixelsInBox = 4;
// Summed over the boxes of a sample, so a pixel where two boxes overlap counts twice.
constexpr std::uint64_t kMinChangedPixels = 12;

constexpr std::uint32_t kMinScanAcross = 8;
constexpr std::uint32_t kMinScanLength = 12;
constexpr std::uint32_t kMaxScanLines = 16;
constexpr int kMinMarkContrast = 14;
constexpr int kMinMarkStep = 3;
constexpr std::size_t kMinMarks = 6;
constexpr std::size_t kMinTracks = 3;

/// The quartiles of marks of more than one kind lie further apart than both of these.
constexpr int kMixedSpread = 32;
constexpr double kMixedRatio = 1.65;
/// Writing is clearly darker when it exceeds the marks' upper quartile by both of these.
constexpr int kDarkerLevels = 24;
constexpr double kDarkerRatio = 1.35;

float center_y(const RowGlyph& glyph) {
    return glyph.box().center_y();
}

/// The glyph's height, kept from the extremes of a dot and a heading.
float nominal_height(const RowGlyph& glyph) {
    // A dot 3 px high counts as 12 and a heading of 140 px as 100, which bounds the row gaps,
    // search distances and crops derived from this height.
    return std::clamp(glyph.box().height(), 12.0f, 100.0f);
}

/// The glyphs whose ink is theirs alone, top to bottom.
std::vector<RowGlyph> sample_candidates(const Inspection& inspection,
                                        const inputs::Polygon* region) {
    std::vector<RowGlyph> candidates;
    for (const RowGlyph& glyph : inspection.layout.row_glyphs) {
        const Box box = glyph.box();
        const auto covers_glyph = [&](const engine::DrawingEntry& drawing) {
            return overlaps(engine::bounding_box(drawing.photo_quad), box);
        };
        // The finite baseline is needed because rows are told apart by baseline differences. A
        // drawing counts by its bounding box, so a glyph beside a turned drawing can be left out
        // without touching it. For the region only the glyph's centre matters, so a glyph cut by
        // the outline may still be taken.
        if (lies_on_page(box, inspection.size()) && std::isfinite(glyph.baseline_y) &&
            std::ranges::none_of(inspection.layout.drawings, covers_glyph) &&
            (!region || local::point_in_polygon(*region, box.center()))) {
            candidates.push_back(glyph);
        }
    }
    // samples_down_page reads the front, the middle and the back of this list as places down the
    // page, so it depends on this order.
    std::ranges::stable_sort(candidates, {}, center_y);
    return candidates;
}

struct Sample {
    RowGlyph glyph;
    std::string_view role;
};

// `candidates` must not be empty, because the result of min_element is dereferenced. The middle is
// that of the region's bounding box and may lie outside a concave outline, but the chosen glyph is
// still inside, as the candidates were filtered by the region before.
std::vector<Sample> sample_in_region(Glyphs candidates, const inputs::Polygon& region) {
    const PaperPoint middle = local::bounds_of(region).box().center();
    const auto distance = [&](const RowGlyph& glyph) {
        return std::hypot(glyph.box().center_x() - middle[0], center_y(glyph) - middle[1]);
    };
    return {{*std::ranges::min_element(candidates, {}, distance), "selected_writing"}};
}

// Takes a glyph only if it is clearly below the one taken before, so one row yields one sample.
// For glyphs 40 px high the gap is 28 px: five rows at 100, 160, 220, 280 and 340 with one glyph
// each give samples at 100, 160, 220 and 340, while two rows at 100 and 160 give just the first
// and the lower one. `candidates` must not be empty.
std::vector<Sample> samples_down_page(Glyphs candidates) {
    const auto is_below = [](const RowGlyph& lower, const RowGlyph& upper) {
        return center_y(lower) - center_y(upper) > kRowGap * nominal_height(upper);
    };
    const RowGlyph& first = candidates.front();
    const RowGlyph& middle = candidates[candidates.size() / 2];
    const RowGlyph& last = candidates.back();
    // Both the centre and the baseline must be lower: a comma has a low centre but still belongs
    // to the first row.
    const auto following = std::ranges::find_if(candidates, [&](const RowGlyph& glyph) {
        return is_below(glyph, first) &&
               glyph.baseline_y - first.baseline_y > kRowGap * nominal_height(first);
    });

    std::vector<Sample> samples{{first, "first_written_row"}};
    // When the following row is also the last one, it is left for the "lower_writing" step below.
    if (following != candidates.end() && is_below(last, *following)) {
        samples.push_back({*following, "following_written_row"});
    }
    // The comparison is with the latest sample, which may be the first or the following row. With
    // three single-glyph rows the middle glyph is the following row, and so is not added again.
    if (is_below(middle, samples.back().glyph) && is_below(last, middle)) {
        samples.push_back({middle, "middle_writing"});
    }
    if (is_below(last, samples.back().glyph)) samples.push_back({last, "lower_writing"});
    return samples;
}

/// The pixels of a glyph and of its nearest neighbours in its row.
std::vector<Region> writing_boxes(Glyphs candidates, const RowGlyph& sample, CanvasSize page) {
    // `sample` has to be one of `candidates`. It then passes the tests below itself, so the result
    // holds at least one box, which sample_contrast relies on.
    const float height = nominal_height(sample);
    const auto distance = [&](const RowGlyph& glyph) {
        return std::abs(glyph.box().center_x() - sample.box().center_x());
    };
    std::vector<RowGlyph> nearby;
    // For a height of 30 px a neighbour's baseline must be less than 15 px away, its centre at
    // most 30 px higher or lower, and at most 150 px to the side. Small writing still reaches 90
    // px sideways.
    std::ranges::copy_if(candidates, std::back_inserter(nearby), [&](const RowGlyph& glyph) {
        return std::abs(glyph.baseline_y - sample.baseline_y) < 0.5f * height &&
               std::abs(center_y(glyph) - center_y(sample)) <= height &&
               distance(glyph) <= std::clamp(5 * height, 90.0f, 155.0f);
    });
    // Sorting by distance first makes the cut below drop the farthest glyphs, on either side.
    std::ranges::stable_sort(nearby, {}, distance);
    nearby.resize(std::min(nearby.size(), kMaxWritingBoxes));

    std::vector<Region> boxes;
    for (const RowGlyph& glyph : nearby)
        boxes.push_back(pixels_of(glyph.box(), page));
    return boxes;
}

/// The writing with enough paper around it to hold the rulings above and below.
Region context_region(const Region& writing, float height, CanvasSize page) {
    // Writing of 200 by 40 px with a height of 30 gets 72 px more vertically, hence a crop of 248
    // by 112. Writing wider than 432 px meets the 480 px limit, so glyph boxes can stick out of
    // the crop.
    const auto surround = saturate_cast<std::uint32_t>(std::clamp(2.4f * height, 64.0f, 132.0f));
    const CanvasSize size{std::clamp(writing.width() + 48, 150u, 480u),
                          std::clamp(writing.height() + surround, 96u, 232u)};
    return region_around({(writing.x0 + writing.x1) / 2, (writing.y0 + writing.y1) / 2}, size,
                         page);
}

/// The printed strokes that scan lines crossed.
class PaperMarks {
public:
    struct Mark {
        int drop = 0;
        Point point{};
    };

    // Takes the strokes of one scan line. A line without strokes must not raise the number of
    // tracks, since is_supported counts tracks as evidence.
    void add_track(std::span<const Mark> marks) {
        if (marks.empty()) return;
        ++tracks_;
        for (const Mark& mark : marks) {
            // Inserting at the upper bound keeps the marks sorted by drop, and percentile indexes
            // them on that assumption.
            marks_.insert(std::ranges::upper_bound(marks_, mark.drop, {}, &Mark::drop), mark);
        }
    }

    // Needs several lines as well as several marks, so that one scan line crossing ten letters is
    // not enough.
    bool is_supported() const { return marks_.size() >= kMinMarks && tracks_ >= kMinTracks; }
    /// There must be a mark.
    const Mark& percentile(std::uint64_t percent) const {
        // With six marks the 25th, 50th and 75th percentiles are at indexes 1, 2 and 4. With no
        // marks the rank would be 0, which is already past the end.
        return marks_[nearest_rank(percent, marks_.size())];
    }

    // The percentiles are given even when support is too thin, and are null only if there are no
    // marks. `near_writing` is passed in because the marks do not know which set they belong to.
    json::Value to_json(bool near_writing) const {
        const auto drop_at = [&](std::uint64_t percent) {
            return marks_.empty() ? json::Value() : json::Value(percentile(percent).drop);
        };
        return {{"sampled_profiles", marks_.size()},
                {"supported_tracks", tracks_},
                {"supported", is_supported()},
                {"within_one_glyph_height", near_writing},
                {"p25_luma_drop", drop_at(25)},
                {"median_luma_drop", drop_at(50)},
                {"p75_luma_drop", drop_at(75)},
                {"median_sample_point",
                 marks_.empty() ? json::Value() : json::Value(percentile(50).point)}};
    }

private:
    /// By increasing drop.
    std::vector<Mark> marks_;
    std::size_t tracks_ = 0;
};

std::vector<paper::focus::ScanLine> scan_lines(const Region& context) {
    std::vector<paper::focus::ScanLine> lines;
    for (const bool horizontal : {true, false}) {
        // For vertical lines x and y are swapped, so that height is the extent across the lines
        // and width the extent along them in both passes. A crop of 248 by 112 becomes 112 by 248.
        const Region area =
            horizontal ? context : Region{context.y0, context.x0, context.y1, context.x1};
        if (area.height() < kMinScanAcross || area.width() < kMinScanLength) continue;
        // The subtraction is unsigned. kMinScanAcross must stay at least twice kOuterLineDistance,
        // or a small area would wrap round to a huge number and get kMaxScanLines lines.
        const std::uint32_t count =
            std::min(area.height() - 2 * paper::focus::kOuterLineDistance, kMaxScanLines);
        for (std::uint32_t index = 0; index < count; ++index) {
            const auto offset = paper::focus::spread_scan_offset(area.height(), index, count);
            lines.push_back({horizontal, area.y0 + offset, area.x0, area.width()});
        }
    }
    return lines;
}

// Both sets are filled in one pass, and each mark in `near` is also in `all`.
struct ScannedPaper {
    PaperMarks all;
    /// Within a glyph's height of the writing.
    PaperMarks near;
};

Result<ScannedPaper> scan_paper(const Inspection& inspection, const Region& context,
                                std::span<const Region> boxes, float height) {
    const auto is_far = [&](const PaperMarks::Mark& mark) {
        const auto [x, y] = mark.point;
        // The mark becomes a region without extent so that its gap to a box can be measured. Being
        // close to a single box is enough to be near.
        return std::ranges::none_of(boxes, [point = Region{x, y, x, y}.box(), height](Region box) {
            return gap_between(box.box(), point) <= height;
        });
    };
    ScannedPaper scanned;
    for (const paper::focus::ScanLine& line : scan_lines(context)) {
        TRY(check_cancelled(inspection.cancel));
        std::vector<PaperMarks::Mark> marks;
        // Reads the paper and not the page, so the new writing cannot pass for print.
        for (const auto& stroke :
             paper::focus::edge_profiles(paper::focus::read_profile(inspection.paper, line),
                                         kMinMarkContrast, kMinMarkStep)) {
            marks.push_back({stroke.contrast, line.point(stroke.darkest_index)});
        }
        // `all` must get the marks before the far ones are erased. If none are left, `near` gains
        // no track from this line.
        scanned.all.add_track(marks);
        std::erase_if(marks, is_far);
        scanned.near.add_track(marks);
    }
    return scanned;
}

struct AddedWriting {
    std::uint64_t changed_pixels = 0;
    /// The 90th percentile of each box: the core of its strokes, without their soft edges.
    DropHistogram glyph_drops;

    // None if no box had kMinPixelsInBox darkened pixels.
    std::optional<int> median() const { return glyph_drops.percentile(50); }
};

Result<AddedWriting> measure_writing(const Inspection& inspection, const Region& context,
                                     std::span<const Region> boxes) {
    AddedWriting writing;
    for (const Region& box : boxes) {
        TRY(check_cancelled(inspection.cancel));
        DropHistogram drops;
        // Clipping to the crop keeps the writing within the same area as the paper marks; a box
        // wholly outside it adds nothing.
        for (auto y = std::max(box.y0, context.y0); y < std::min(box.y1, context.y1); ++y) {
            for (auto x = std::max(box.x0, context.x0); x < std::min(box.x1, context.x1); ++x) {
                const int drop = inspection.luma_drop(x, y);
                // This test also keeps negative drops, from pixels that became lighter, out of the
                // histogram, which uses the drop as an index.
                if (drop >= kVisibleDelta) drops.add(drop);
            }
        }
        writing.changed_pixels += drops.count();
        // The percentile has a value here because the count is at least kMinPixelsInBox. Of 20
        // drops it is the 18th smallest.
        if (drops.count() >= kMinPixelsInBox) writing.glyph_drops.add(*drops.percentile(90));
    }
    return writing;
}

/// The status of a sample, and the differences that it rests on.
json::Value compare(const AddedWriting& writing, const PaperMarks& marks) {
    const std::optional<int> median = writing.median();
    // The keys start as null so that they are present whatever the status turns out to be.
    json::Value verdict{{"clearly_above_paper_p75", nullptr},
                        {"writing_minus_paper_median", nullptr},
                        {"writing_minus_paper_p75", nullptr}};
    // Can be filled although the status says there is too little ink: one box with 5 darkened
    // pixels has a median, but is below kMinChangedPixels.
    if (median && marks.is_supported()) {
        verdict["writing_minus_paper_median"] = *median - marks.percentile(50).drop;
    }
    // Both tests are needed: twelve boxes of 3 darkened pixels each add up to 36, yet none of them
    // gives a percentile.
    if (!median || writing.changed_pixels < kMinChangedPixels) {
        verdict["status"] = "insufficient_added_ink";
    } else if (!marks.is_supported()) {
        verdict["status"] = "insufficient_paper_marks";
    } else {
        const int p25 = marks.percentile(25).drop;
        const int p75 = marks.percentile(75).drop;
        // Quartiles of 30 and 70 are mixed, being 40 apart with 70 above 49.5. Quartiles of 100
        // and 140 are not, since 140 is below 165.
        const bool mixed = p75 - p25 > kMixedSpread && p75 > kMixedRatio * p25;
        // For an upper quartile of 40 the writing must reach 64, where the levels decide; for 100
        // it must reach 135, where the ratio does.
        const bool darker = *median - p75 >= kDarkerLevels && *median >= kDarkerRatio * p75;
        verdict["clearly_above_paper_p75"] = darker;
        verdict["writing_minus_paper_p75"] = *median - p75;
        // Mixed marks take precedence in the status, while clearly_above_paper_p75 still reports
        // the comparison.
        verdict["status"] = mixed    ? "mixed_paper_marks"
                            : darker ? "writing_darker_than_sampled_marks"
                                     : "inspect_local_contrast";
    }
    return verdict;
}

Result<json::Value> sample_contrast(const Inspection& inspection, Glyphs candidates,
                                    const Sample& sample) {
    const float height = nominal_height(sample.glyph);
    const std::vector<Region> boxes = writing_boxes(candidates, sample.glyph, inspection.size());
    Box bounds = boxes.front().box();
    for (const Region& box : boxes)
        bounds = unite(bounds, box.box());
    const Region writing_region = pixels_of(bounds, inspection.size());
    const Region context = context_region(writing_region, height, inspection.size());

    const ScannedPaper scanned = TRY(scan_paper(inspection, context, boxes, height));
    const bool near_writing = scanned.near.is_supported();
    // Marks close to the writing are preferred. If they are too few, the whole crop is used, which
    // may itself lack support; compare then says so.
    const PaperMarks& marks = near_writing ? scanned.near : scanned.all;
    const AddedWriting writing = TRY(measure_writing(inspection, context, boxes));

    json::Value result = compare(writing, marks);
    result["role"] = sample.role;
    // paper_ink_guidance looks up both regions by these names.
    result["region"] = corners_json(context);
    result["writing_region"] = corners_json(writing_region);
    result["paper_marks"] = marks.to_json(near_writing);
    result["added_writing"] = {{"sampled_glyphs", writing.glyph_drops.count()},
                               {"changed_pixel_samples", writing.changed_pixels},
                               {"median_glyph_p90_luma_drop", or_null(writing.median())}};
    return result;
}

}  // namespace

Result<std::optional<json::Value>> local_paper_ink(const Inspection& inspection,
                                                   const inputs::Polygon* region) {
    const std::vector<RowGlyph> candidates = sample_candidates(inspection, region);
    // Both ways of choosing samples below dereference a candidate, so an empty list has to end
    // here.
    if (candidates.empty()) return std::nullopt;

    json::Value samples = json::Value::array();
    for (const Sample& sample :
         region ? sample_in_region(candidates, *region) : samples_down_page(candidates)) {
        samples.push_back(TRY(sample_contrast(inspection, candidates, sample)));
    }
    return std::optional(json::Value{{"samples", std::move(samples)}, {"method", kMethod}});
}

json::Value paper_ink_guidance(json::Value measurement, const PageAddress& page) {
    for (json::Value& sample : measurement["samples"]) {
        json::Value preview = page.arguments("review");
        // The preview shows the wider crop with the sampled print, while the layout call below is
        // limited to the writing, to list its glyphs.
        preview["region"] = json::member(sample, "region");
        json::Value layout = page.arguments("layout");
        layout["region"] = json::member(sample, "writing_region");
        layout["limit"] = kMaxLayoutEntries;
        sample["preview_arguments"] = std::move(preview);
        sample["layout_arguments"] = std::move(layout);
    }
    measurement["guidance"] = kGuidance;
    return measurement;
}

}  // namespace talvine::mcp::review::paper_ink
