/*
 * Measures where the glyphs of a fine-drawn page end up. render_page_layout draws the page and
 * passes its glyphs to measure_page, which walks them in order: a Surveyor supplies the adjusted
 * geometry, and a RowAfterAnchor remembers the last table so that the row after it can be tested
 * for overlap. Row membership goes by the laid-out baselines, while boxes and quads follow the
 * adjustments. Hidden glyphs are left out of the rows, drawings and overlaps.
 */
#include "mcp/engine/page_layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "base/little_endian.hpp"
#include "base/numeric.hpp"
#include "base/sha256.hpp"
#include "mcp/drafts/section_text.hpp"

namespace talvine::mcp::engine {
namespace {

using fine_edit::PointF;

constexpr std::size_t kMaxBaselinePoints = 384;
/// The empty fringe of a glyph's box, which may overlap a table without any ink doing so.
constexpr double kOverlapInset = 4;
constexpr float kMinOverlapSide = 2;

float distance(PaperPoint from, PaperPoint to) {
    return std::hypot(to[0] - from[0], to[1] - from[1]);
}

// Positions and adjustments are not hashed, so the key survives moving a glyph but changes with
// the source revision or the glyphs' order, IDs or source ranges. A glyph without a range hashes a
// marker pair instead, so each glyph feeds exactly three words and neighbours cannot run together.
std::string layout_key(const std::vector<LayoutGlyph>& glyphs, std::uint32_t source_revision) {
    constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    Sha256 hash;
    hash.update(little_endian::u32_bytes(source_revision));
    for (const LayoutGlyph& glyph : glyphs) {
        const auto [start, end] = glyph.source_range.value_or(fine_edit::SourceRange{kNone, kNone});
        for (const std::uint32_t word : {glyph.id, start, end}) {
            hash.update(little_endian::u32_bytes(word));
        }
    }
    return hash.finish_hex();
}

/// Follows the glyphs of a page to find those of the first row after each table.
class RowAfterAnchor {
public:
    void start(std::int32_t baseline, const Box& box) {
        anchor_baseline_ = baseline;
        anchor_ = box;
        row_baseline_.reset();
        active_ = true;
    }
    void stop() { active_ = false; }
    bool is_active() const { return active_; }

    /// Takes the next glyph, and returns where it reaches into the table if it is of that row.
    std::optional<Box> follow(std::int32_t baseline, const Box& box) {
        // Before the row has a baseline, value_or compares the glyph's with itself and passes.
        // With the table at 100, glyphs at 140 and 140 are followed and one at 180 ends the row,
        // as does one still on the table's own baseline.
        if (baseline == anchor_baseline_ || baseline != row_baseline_.value_or(baseline)) {
            stop();
            return std::nullopt;
        }
        row_baseline_ = baseline;
        return overlap(box);
    }

private:
    /// A glyph that only touches the table's foot is given half its height on either side of it.
    std::optional<Box> overlap(const Box& box) const {
        const auto [left, top] = box.min;
        const auto [right, bottom] = box.max;
        const float foot = anchor_.max[1];
        if (!(top <= foot + 1)) return std::nullopt;
        const float half = (bottom - top) / 2;
        // With the foot at 100 and a glyph from 100 to 120, half is 10 and the box runs from 90 to
        // 110, where a plain intersection would have no height. A glyph from 80 to 100 keeps its
        // true overlap, 80 to 100.
        const Box shared{
            {std::max(left, anchor_.min[0]), std::max(std::min(top, foot - half), anchor_.min[1])},
            {std::min(right, anchor_.max[0]), std::min(bottom, std::max(foot, top + half))}};
        // This also turns away boxes that do not meet, since their sides come out negative.
        const bool large_enough = shared.max[0] - shared.min[0] >= kMinOverlapSide &&
                                  shared.max[1] - shared.min[1] >= kMinOverlapSide;
        return large_enough ? std::optional(shared) : std::nullopt;
    }

    bool active_ = false;
    std::int32_t anchor_baseline_ = 0;
    Box anchor_;
    std::optional<std::int32_t> row_baseline_;
};

/// Measures glyphs as they are drawn: adjusted, and projected into the photograph.
class Surveyor {
public:
    // Keeps references to the arguments and pointers to single glyphs, so the vector must be
    // neither changed nor destroyed while the surveyor is in use. Details are gathered up front,
    // so an illustration finds its own wherever they stand in the page.
    Surveyor(const std::vector<LayoutGlyph>& glyphs, const AdjustmentMap& adjustments,
             const imaging::PaperProjection* projection)
        : glyphs_(glyphs), adjustments_(adjustments), projection_(projection) {
        for (const LayoutGlyph& glyph : glyphs) {
            const bool is_detail = glyph.illustration && glyph.illustration != glyph.id;
            if (is_detail && is_visible(glyph)) details_[*glyph.illustration].push_back(&glyph);
        }
    }

    bool is_visible(const LayoutGlyph& glyph) const { return !is_hidden(adjustment(glyph)); }

    Quad photo_quad(const LayoutGlyph& glyph, double inset = 0) const {
        return to_photo(projection_, paper_quad(glyph, adjustment(glyph), inset));
    }

    std::vector<PaperPoint> baseline_points() const {
        // Rounding up keeps the list within the limit: 1000 glyphs give a step of 3 and at most
        // 334 points. The lower bound avoids a step of zero when there are no glyphs.
        const std::size_t step =
            std::max<std::size_t>(div_ceil(glyphs_.size(), kMaxBaselinePoints), 1);
        std::vector<PaperPoint> points;
        std::size_t position = 0;
        for (const LayoutGlyph& glyph : glyphs_) {
            if (glyph.illustration) continue;
            if (position++ % step == 0) points.push_back(to_photo(projection_, on_baseline(glyph)));
        }
        return points;
    }

    // The box is projected into the photograph, but baseline_y and vertical_scale are measured on
    // the paper. Each of the two sums covers a pair of opposite edges, so the doubling cancels in
    // the ratio: a 20 by 40 glyph drawn 30 by 40 gives (60 / 80) / (20 / 40) = 1.5.
    RowGlyph row_glyph(const LayoutGlyph& glyph) const {
        const Quad quad = photo_quad(glyph);
        const auto [top_left, top_right, bottom_right, bottom_left] = quad;
        const float across = distance(top_left, top_right) + distance(bottom_left, bottom_right);
        const float down = distance(top_left, bottom_left) + distance(top_right, bottom_right);
        const auto width = static_cast<float>(glyph.width);
        const auto height = static_cast<float>(glyph.height);
        const Box box = bounding_box(quad);
        return {.box_min = box.min,
                .box_max = box.max,
                .baseline_y = on_baseline(glyph)[1],
                .baseline = glyph.baseline,
                .aspect_change = (across / down) / (width / height),
                .vertical_scale =
                    distance(on_axis(glyph, -height / 2), on_axis(glyph, height / 2)) / height};
    }

    DrawingEntry drawing(const LayoutGlyph& glyph, std::uint64_t index) const {
        return {.members = members(glyph),
                .kind = glyph.native_diagram ? "native_diagram" : "illustration",
                .index = index,
                .paper_quad = paper_quad(glyph, adjustment(glyph)),
                .photo_quad = photo_quad(glyph),
                .id = glyph.id};
    }

private:
    const Adjustment* adjustment(const LayoutGlyph& glyph) const {
        return find_adjustment(adjustments_, glyph.id);
    }

    /// The paper position of the point `below` the glyph's centre.
    PaperPoint on_axis(const LayoutGlyph& glyph, double below) const {
        return placement_transform(glyph, adjustment(glyph), {0, below});
    }

    PaperPoint on_baseline(const LayoutGlyph& glyph) const {
        return on_axis(glyph, glyph.baseline - glyph.center().y);
    }

    std::optional<DrawingEntry::Members> members(const LayoutGlyph& head) const {
        const auto details = details_.find(head.id);
        if (details == details_.end()) return std::nullopt;
        DrawingEntry::Members members{.count = details->second.size()};
        for (const LayoutGlyph* detail : details->second) {
            members.max_drift = max_of(members.max_drift, drift(head, *detail));
        }
        return members;
    }

    // Compares where a detail's corners are drawn with where they would be if the detail were
    // fixed to its head. The head's transform takes offsets from its own centre, so the distance
    // between the centres is added: for a detail 30 to the right, a corner 5 further is tested at
    // 35. If the head's adjustment moves both alike, the drift is zero.
    float drift(const LayoutGlyph& head, const LayoutGlyph& detail) const {
        const PointF apart{detail.center().x - head.center().x,
                           detail.center().y - head.center().y};
        float largest = 0;
        for (const PointF corner : corner_offsets(detail)) {
            const PaperPoint drawn = placement_transform(detail, adjustment(detail), corner);
            const PaperPoint carried = placement_transform(
                head, adjustment(head), {apart.x + corner.x, apart.y + corner.y});
            largest = max_of(
                largest, distance(to_photo(projection_, drawn), to_photo(projection_, carried)));
        }
        return largest;
    }

    const std::vector<LayoutGlyph>& glyphs_;
    const AdjustmentMap& adjustments_;
    const imaging::PaperProjection* projection_;
    /// The visible details of each illustration.
    std::map<std::uint32_t, std::vector<const LayoutGlyph*>> details_;
};

}  // namespace

Box bounding_box(const Quad& quad) {
    // Starting from a corner instead of zeros keeps the origin from stretching the box.
    Box box{quad.front(), quad.front()};
    for (const auto [x, y] : quad) {
        box = {{min_of(box.min[0], x), min_of(box.min[1], y)},
               {max_of(box.max[0], x), max_of(box.max[1], y)}};
    }
    return box;
}

PageLayout measure_page(const std::vector<LayoutGlyph>& glyphs, std::uint32_t source_revision,
                        const AdjustmentMap& adjustments,
                        const imaging::PaperProjection* projection) {
    const Surveyor surveyor(glyphs, adjustments, projection);
    PageLayout layout{.baseline_points = surveyor.baseline_points(),
                      .layout_key = layout_key(glyphs, source_revision)};
    RowAfterAnchor row;
    std::uint64_t drawings_seen = 0;
    for (const LayoutGlyph& glyph : glyphs) {
        if (glyph.is_drawing()) {
            // Counted before the visibility test, so hiding a drawing does not renumber those
            // after it.
            ++drawings_seen;
        } else if (!glyph.row_glyph && !glyph.row_anchor) {
            // A glyph of another kind ends the row even if it is hidden, because this comes before
            // the visibility test.
            row.stop();
            continue;
        }
        if (!surveyor.is_visible(glyph)) continue;

        if (glyph.row_anchor || row.is_active()) {
            const Box inner = bounding_box(surveyor.photo_quad(glyph, kOverlapInset));
            if (glyph.row_anchor) {
                row.start(glyph.baseline, inner);
                // A table is what the row is tested against, and is not itself reported as a row
                // glyph or drawing.
                continue;
            }
            if (const auto overlap = row.follow(glyph.baseline, inner)) {
                layout.overlap_boxes.push_back(*overlap);
            }
        }
        if (glyph.is_drawing()) {
            layout.drawings.push_back(surveyor.drawing(glyph, drawings_seen - 1));
        } else {
            layout.row_glyphs.push_back(surveyor.row_glyph(glyph));
        }
    }
    return layout;
}

Result<PageLayout> render_page_layout(EngineState& state, const drafts::DraftSettings& settings,
                                      const drafts::PreparedSection& section, std::uint64_t page,
                                      const CancelFlag& cancel) {
    const render::RenderJob job = TRY(page_inputs(state, settings, section));
    const Result<FineLayout> fine = render_fine_page(job, page, cancel);
    if (!fine) return fail(drafts::next_section(settings, section.number, fine.error()));
    // The adjustments come from the job that was just drawn, so the measurements belong to the
    // same edits. The temporary map lives until measure_page returns, which is as long as its
    // surveyor refers to it.
    return measure_page(fine->glyphs, section.revision, adjustment_map(job.params.fine_edits),
                        paper_projection(settings));
}

}  // namespace talvine::mcp::engine
