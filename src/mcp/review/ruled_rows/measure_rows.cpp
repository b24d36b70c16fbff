/*
 * Compares the ink that a revision added to a page with the printed rulings, one written row at a
 * time. Glyphs are first sorted by their nearest ruling, and the numbers of those rows prime the
 * tracker that finds the lines in the photograph. Each row then gets one RowMeasurement, which
 * must see its glyphs scanned before finish turns the gathered evidence into JSON. Row n stands on
 * ruling n and hangs below ruling n - 1. The pixel budget is shared by all rows, so what the upper
 * rows use is gone for the lower ones.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "base/decimal.hpp"
#include "base/median.hpp"
#include "base/numeric.hpp"
#include "mcp/review/local/polygon.hpp"
#include "mcp/review/ruled_rows/ruled_rows.hpp"
#include "mcp/review/ruled_rows/tracking.hpp"

namespace talvine::mcp::review::ruled_rows {
namespace {

using engine::RowGlyph;
using tracking::RulingSample;
using tracking::RulingTrack;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
/// Glyphs can be enlarged and piled up, so the area that one call scans is bounded.
constexpr std::uint64_t kBudgetInPages = 4;

/// The glyphs whose baseline is nearest to one ruling.
struct Row {
    std::vector<RowGlyph> glyphs;
    Box bounds;
};
using Rows = std::map<std::int32_t, Row>;

// Row 0 stands on the first ruling, one line spacing below the top margin. With top 100 and
// spacing 40 that ruling is at 140, so a baseline at 215 gives 75 / 40 = 1.875 and goes to row 2.
// A row exists only once a glyph falls into it, and region_to_inspect relies on that when it takes
// the first glyph.
Rows sort_into_rows(const PaperLayout& layout, const std::vector<RowGlyph>& glyphs) {
    const float first_ruling = static_cast<float>(layout.top) + layout.line_spacing;
    Rows rows;
    for (const RowGlyph& glyph : glyphs) {
        if (!std::isfinite(glyph.baseline_y)) continue;
        Row& row =
            rows[round_to<std::int32_t>((glyph.baseline_y - first_ruling) / layout.line_spacing)];
        // The bounds of a new row are no real box yet, so the first glyph replaces them instead of
        // being united with them.
        row.bounds = row.glyphs.empty() ? glyph.box() : unite(row.bounds, glyph.box());
        row.glyphs.push_back(glyph);
    }
    return rows;
}

/// The boxes of the glyphs of the other rows that reach into a row.
std::vector<Box> neighbour_boxes(const Rows& rows, const Row& row) {
    std::vector<Box> boxes;
    for (const auto& [number, other] : rows) {
        // Rows are told apart by address, so `row` has to be an element of `rows` and not a copy.
        // The overlap of whole rows is a coarse filter; SharedAreas tests the single boxes again
        // for each glyph.
        if (&other == &row || !overlaps(other.bounds, row.bounds)) continue;
        for (const RowGlyph& glyph : other.glyphs)
            boxes.push_back(glyph.box());
    }
    return boxes;
}

/// The parts of a glyph's box whose ink may as well be that of another row or of a drawing.
class SharedAreas {
public:
    SharedAreas(const Box& glyph, const std::vector<Box>& neighbours,
                const Inspection& inspection) {
        for (const Box& box : neighbours) {
            if (overlaps(box, glyph)) regions_.push_back(pixels_of(box, inspection.size()));
        }
        for (const engine::DrawingEntry& drawing : inspection.layout.drawings) {
            if (!overlaps(engine::bounding_box(drawing.photo_quad), glyph)) continue;
            local::Polygon& frame = frames_.emplace_back();
            for (const auto [x, y] : drawing.photo_quad) {
                frame.push_back({std::max(round_to<std::int32_t>(x), 0),
                                 std::max(round_to<std::int32_t>(y), 0)});
            }
        }
    }

    bool contains(std::uint32_t x, std::uint32_t y) const {
        // A frame is tested at the middle of the pixel: pixel (10, 20) counts as inside if (10.5,
        // 20.5) is.
        const PaperPoint center{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        const auto in_region = [&](const Region& region) { return region.contains(x, y); };
        const auto in_frame = [&](const local::Polygon& frame) {
            return local::point_in_polygon(frame, center);
        };
        return std::ranges::any_of(regions_, in_region) || std::ranges::any_of(frames_, in_frame);
    }

private:
    std::vector<Region> regions_;
    std::vector<local::Polygon> frames_;
};

// Missing and non-finite values both become null, so a reader has one sign for absent evidence.
json::Value reported(std::optional<float> value) {
    if (!value || !std::isfinite(*value)) return nullptr;
    return two_decimals(*value);
}

/// Gathers the evidence on one row, glyph by glyph.
class RowMeasurement {
public:
    /// Either ruling may be null.
    RowMeasurement(const Inspection& inspection, const RulingTrack* upper, const RulingTrack* lower)
        : inspection_(inspection), upper_(upper), lower_(lower) {}

    /// Something from column `x` on could not be measured.
    void note_unmeasured(std::uint32_t x) {
        // Keeps the leftmost such column, since start_of_row trusts the first ink only if nothing
        // unmeasured lies to its left.
        first_unmeasured_ = std::min(first_unmeasured_, x);
        partial_ = true;
    }

    // Takes the topmost and the bottommost own ink of each column; gaps between them do not matter
    // for clearances or height. The span collects these over all columns, so the height is that of
    // the whole glyph and not of one stroke.
    void scan_glyph(const Region& pixels, const SharedAreas& shared) {
        CellSpan span;
        bool inked = false;
        for (std::uint32_t x = pixels.x0; x < pixels.x1; ++x) {
            std::uint32_t top = pixels.y0;
            while (top < pixels.y1 && !is_own_ink(x, top, shared))
                ++top;
            if (top == pixels.y1) continue;
            std::uint32_t bottom = pixels.y1 - 1;
            while (bottom > top && !is_own_ink(x, bottom, shared))
                --bottom;

            inked = true;
            // Glyphs are not sorted by x, so a later one may still move the first ink to the left.
            if (!first_ink_ || x < (*first_ink_)[0]) first_ink_ = {x, top};
            measure_column(x, top, bottom, span);
        }
        // A glyph that shows no ink of its own leaves the row's evidence incomplete, even if its
        // neighbours were measured well.
        if (!inked) partial_ = true;
        // The span starts inverted, from plus to minus infinity, and stays so unless some column
        // had both lines. Such a glyph adds no height.
        if (span.bottom >= span.top) glyph_heights_.push_back(span.bottom - span.top);
    }

    // Call it after the row's glyphs were scanned. Counting distinct baselines shows whether
    // several rows of the layout ended up in the one cell between two lines.
    json::Value finish(std::int32_t number, const Row& row, float line_spacing) {
        std::set<std::int32_t> layout_rows;
        for (const RowGlyph& glyph : row.glyphs)
            layout_rows.insert(glyph.baseline);
        json::Value result{{"layout_rows_in_cell", layout_rows.size()},
                           {"measured_glyphs", glyph_heights_.size()},
                           {"median_glyph_height_in_cells", reported(upper_median(glyph_heights_))},
                           {"min_lower_clearance_px", reported(min_lower_clearance_)},
                           {"min_upper_clearance_px", reported(min_upper_clearance_)},
                           {"partial", is_partial()},
                           {"region", corners_json(region_to_inspect(row, line_spacing))},
                           {"row", number},
                           {"status", status(layout_rows.size())}};
        result.update(start_of_row());
        return result;
    }

private:
    /// The ink of a glyph, from 0 at the top of its cell to 1 at the bottom.
    struct CellSpan {
        float top = kInfinity;
        float bottom = -kInfinity;
    };

    // More than a test: changed ink in a shared area is noted as unmeasured and then treated as
    // blank, because nobody can tell whose it is.
    bool is_own_ink(std::uint32_t x, std::uint32_t y, const SharedAreas& shared) {
        if (!inspection_.is_changed(x, y)) return false;
        if (!shared.contains(x, y)) return true;
        note_unmeasured(x);
        return false;
    }

    void measure_column(std::uint32_t x, std::uint32_t top, std::uint32_t bottom, CellSpan& span) {
        const auto column = static_cast<std::int32_t>(x);
        const auto above = upper_ ? upper_->edge_at(column, &RulingSample::bottom) : std::nullopt;
        const auto below = lower_ ? lower_->edge_at(column, &RulingSample::top) : std::nullopt;
        const auto ink_top = static_cast<float>(top);
        const auto ink_bottom = static_cast<float>(bottom);
        if (above && below) {
            // The blank rows between the lines. With the upper line ending at 100 and the lower
            // one starting at 141 there are 40, from 101 to 140. Ink from 111 to 130 then spans
            // (111 - 100 - 1) / 40 = 0.25 to (130 - 100) / 40 = 0.75. The lower end has no - 1
            // because the last ink row counts in full.
            const float interior = *below - *above - 1;
            // Written as a negation so that NaN is caught too. Lines that meet or cross give no
            // usable cell, so the column yields no clearances either.
            if (!(interior > 0)) {
                partial_ = true;
                return;
            }
            span.top = min_of(span.top, (ink_top - *above - 1) / interior);
            span.bottom = max_of(span.bottom, (ink_bottom - *above) / interior);
        } else {
            partial_ = true;
        }
        // One line is enough for the clearance on its side, although the row is already partial.
        // With the line ending at 100, ink from 101 has clearance 0 and ink from 99 has -2.
        if (above) note_clearance(min_upper_clearance_, ink_top - *above - 1, {x, top});
        if (below) note_clearance(min_lower_clearance_, *below - ink_bottom - 1, {x, bottom});
    }

    /// A clearance counts blank pixel rows, so ink that just touches a line has 0.
    void note_clearance(std::optional<float>& least, float clearance, Point ink) {
        least = min_of(least.value_or(clearance), clearance);
        // Only a strictly deeper contact moves the point, so among equal ones the first that was
        // scanned stays.
        if (clearance <= 0 && clearance < deepest_contact_) {
            deepest_contact_ = clearance;
            contact_ = ink;
        }
    }

    bool is_partial() const { return partial_ || !first_ink_; }

    // The order is the priority: a contact is reported even on partial evidence, and a crowded
    // cell hides that the evidence is partial. Readers who need that look at "partial".
    std::string_view status(std::size_t layout_rows) const {
        if (contact_) return kContactStatus;
        if (layout_rows > 1) return "multiple_layout_rows_in_cell";
        return is_partial() ? "insufficient_evidence" : "sampled_clearance";
    }

    json::Value start_of_row() const {
        // The row may well start with whatever could not be measured.
        const bool start_known = first_ink_ && (*first_ink_)[0] <= first_unmeasured_;
        json::Value start{{"first_ink", start_known ? json::Value(*first_ink_) : json::Value()},
                          {"guide_to_paper_center_dy_px", nullptr},
                          {"left_endpoint_at_image_edge", nullptr},
                          {"ruling_left_x", nullptr},
                          {"start_offset_px", nullptr}};
        if (!lower_) return start;
        // The samples of a track are sorted by x and include at least the seed, so the front is
        // the leftmost place where the line was seen.
        const std::int32_t ruling_left = lower_->samples.front().x;
        start["guide_to_paper_center_dy_px"] = reported(lower_->center_dy);
        // Samples are one step apart, so a line followed to the border of the image has its first
        // one less than a step from it. The true end of the line may then lie outside the
        // photograph.
        start["left_endpoint_at_image_edge"] = ruling_left < lower_->step;
        start["ruling_left_x"] = ruling_left;
        // Widened to signed before subtracting: ink at 95 and a line from 100 give -5, not a huge
        // unsigned number.
        if (start_known) start["start_offset_px"] = std::int64_t{(*first_ink_)[0]} - ruling_left;
        return start;
    }

    // Centred on the contact if there is one, else on the first ink, else on the first glyph. A
    // spacing of 40 asks for 320 by 120 pixels; a spacing of 10 is raised to 160 by 96.
    Region region_to_inspect(const Row& row, float line_spacing) const {
        const auto [x, y] = row.glyphs.front().box().center();
        const Point first_glyph{saturate_cast<std::uint32_t>(x), saturate_cast<std::uint32_t>(y)};
        const CanvasSize size{std::clamp(round_to<std::uint32_t>(8 * line_spacing), 160u, 640u),
                              std::clamp(round_to<std::uint32_t>(3 * line_spacing), 96u, 400u)};
        return region_around(contact_.value_or(first_ink_.value_or(first_glyph)), size,
                             inspection_.size());
    }

    const Inspection& inspection_;
    const RulingTrack* upper_;
    const RulingTrack* lower_;

    bool partial_ = false;
    std::uint32_t first_unmeasured_ = UINT32_MAX;
    std::optional<Point> first_ink_;
    std::optional<float> min_upper_clearance_;
    std::optional<float> min_lower_clearance_;
    /// Where ink reaches furthest into a line, and its clearance there.
    std::optional<Point> contact_;
    float deepest_contact_ = kInfinity;
    /// In cell heights.
    std::vector<float> glyph_heights_;
};

// Glyphs that cannot be scanned are noted and skipped, so that the row still gets a result from
// the others.
Result<> scan_row(RowMeasurement& measurement, const Rows& rows, const Row& row,
                  const Inspection& inspection, std::uint64_t& budget) {
    const std::vector<Box> neighbours = neighbour_boxes(rows, row);
    for (const RowGlyph& glyph : row.glyphs) {
        TRY(check_cancelled(inspection.cancel));
        const Region pixels = pixels_of(glyph.box(), inspection.size());
        if (pixels.empty()) {
            // Without pixels there is no column to name, so 0 puts the start of the whole row in
            // doubt.
            measurement.note_unmeasured(0);
            continue;
        }
        const std::uint64_t area = std::uint64_t{pixels.width()} * pixels.height();
        // A glyph too large for what is left of the budget costs nothing, and smaller ones after
        // it may still be scanned.
        if (area > budget || !lies_on_page(glyph.box(), inspection.size())) {
            measurement.note_unmeasured(pixels.x0);
            continue;
        }
        budget -= area;
        measurement.scan_glyph(pixels, SharedAreas(glyph.box(), neighbours, inspection));
    }
    return {};
}

}  // namespace

Result<json::Value> measure_rows(const PaperLayout& paper_layout, const Inspection& inspection) {
    const Rows rows = sort_into_rows(paper_layout, inspection.layout.row_glyphs);
    std::vector<std::int32_t> numbers;
    for (const auto& [number, row] : rows)
        numbers.push_back(number);
    tracking::RulingTracker tracker(paper_layout, inspection.paper, numbers);
    std::uint64_t budget = kBudgetInPages * inspection.paper.pixels.size();

    json::Value measured = json::Value::array();
    for (const auto& [number, row] : rows) {
        TRY(check_cancelled(inspection.cancel));
        // For row 0 this is ruling -1, at the top margin itself. `upper` is used after the second
        // call to track, so the tracker has to keep its stored tracks in place.
        const RulingTrack* upper = TRY(tracker.track(saturating_sub(number, 1), inspection.cancel));
        const RulingTrack* lower = TRY(tracker.track(number, inspection.cancel));
        RowMeasurement measurement(inspection, upper, lower);
        TRY(scan_row(measurement, rows, row, inspection, budget));
        measured.push_back(measurement.finish(number, row, paper_layout.line_spacing));
    }
    return json::Value{{"rows", std::move(measured)},
                       {"status", rows.empty() ? "no_body_text" : "inspect_rows"}};
}

}  // namespace talvine::mcp::review::ruled_rows
