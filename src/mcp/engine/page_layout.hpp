#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mcp/engine/fine_layout.hpp"
#include "mcp/engine/render_job.hpp"

/// The geometry of a page that its review measures the pixels against.
namespace talvine::mcp::engine {

/// A rectangle by its least and its greatest corner.
struct Box {
    PaperPoint min{};
    PaperPoint max{};

    float left() const { return min[0]; }
    float top() const { return min[1]; }
    float right() const { return max[0]; }
    float bottom() const { return max[1]; }
    float width() const { return right() - left(); }
    float height() const { return bottom() - top(); }
    float center_x() const { return (left() + right()) / 2; }
    float center_y() const { return (top() + bottom()) / 2; }
    PaperPoint center() const { return {center_x(), center_y()}; }
};

Box bounding_box(const Quad& quad);

/// A visible glyph of plain writing.
struct RowGlyph {
    /// The bounds of its photo quad.
    PaperPoint box_min{};
    PaperPoint box_max{};
    /// The paper y of the adjusted baseline below its centre.
    float baseline_y = 0;
    /// Unadjusted, and so the same for the whole row.
    std::int32_t baseline = 0;
    /// Width to height in the photograph, over that of its box.
    float aspect_change = 1;
    /// Its adjusted height on the paper, over that of its box.
    float vertical_scale = 1;

    Box box() const { return {box_min, box_max}; }
};

/// A visible native diagram or illustration.
struct DrawingEntry {
    /// The visible details of an illustration.
    struct Members {
        std::uint64_t count = 0;
        /// How far, in photo pixels, a detail is from where the head's adjustment would carry it.
        float max_drift = 0;
    };

    std::optional<Members> members;
    /// "native_diagram" or "illustration".
    std::string_view kind;
    /// The drawings before it on the page, hidden ones included.
    std::uint64_t index = 0;
    Quad paper_quad{};
    Quad photo_quad{};
    std::uint32_t id = 0;
};

struct PageLayout {
    /// Where the row after a table reaches into it, in photo coordinates.
    std::vector<Box> overlap_boxes;
    /// An even sample of points on the baselines, in photo coordinates.
    std::vector<PaperPoint> baseline_points;
    /// A digest of which glyphs are on the page.
    std::string layout_key;
    std::vector<RowGlyph> row_glyphs;
    std::vector<DrawingEntry> drawings;
};

Result<PageLayout> render_page_layout(EngineState& state, const drafts::DraftSettings& settings,
                                      const drafts::PreparedSection& section, std::uint64_t page,
                                      const CancelFlag& cancel);

/// The measuring half of `render_page_layout`. `projection` may be null.
PageLayout measure_page(const std::vector<LayoutGlyph>& glyphs, std::uint32_t source_revision,
                        const AdjustmentMap& adjustments,
                        const imaging::PaperProjection* projection);

}  // namespace talvine::mcp::engine
