#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/fine_edit/level.hpp"
#include "core/render/canvas.hpp"
#include "core/render/placed_glyph.hpp"
#include "core/render/rng.hpp"

namespace talvine::render {

/// Where the pen stands on the current page: what the stages of the page loop share.
struct PageState {
    PageState(Canvas& canvas, const Parameters& config, fine_edit::FineLevel fine_level,
              std::uint64_t page_target, const CancelFlag& cancel);

    Canvas& canvas;
    /// The job's parameters as the layout style adjusts them.
    const Parameters& config;
    const fine_edit::FineLevel fine_level;
    const std::uint64_t page_target;
    const CancelFlag& cancel;
    /// Every random decision of the job is drawn from it, in an order that must not change.
    Rng rng;

    Line line;
    /// What a line feed that ends a paragraph of one line says of it.
    enum class LeadsIn {
        no,
        /// It introduces the block that begins right after it, such as a heading over a table.
        to_block,
        /// It heads the paragraph after it, itself such a line or one of a few in a row.
        to_lead_in,
    };
    /// More such lines in a row read as a list, not as headings over what follows them.
    static constexpr std::size_t kMostLeadIns = 3;
    /// A line of text that introduces the block after it, alone or with the lines that head it in
    /// turn, as it was before it was drawn.
    struct LeadIn {
        Line glyphs;
        /// Where its images begin among the page's items.
        std::size_t first_item = 0;
        LeadsIn leads_in = LeadsIn::to_block;
    };
    /// The last lines drawn, when each leads into the next and the last into the block or line to
    /// come: they go to the next page along with that block's first line, rather than stand alone
    /// at the foot of this one. Only the next line drawn, or the next picture, may take them.
    struct LeadIns {
        std::vector<LeadIn> lines;
        /// The first of them began the page, so taking them along would gain nothing.
        bool open_page = false;
    };
    LeadIns lead_ins;
    /// Of the whole job.
    std::uint64_t lines_drawn = 0;
    float x = 0;
    float baseline = 0;
    /// The lowest ink of what was drawn last, which the next line must stay below.
    float line_top = 0;
    std::uint64_t line_count = 0;
    /// For each page column, the row below the ink of a table on the previous line; or empty.
    std::vector<std::uint32_t> column_profile;
    bool has_content = false;
    /// No further page may be made; the rest of the text is not laid out.
    bool stopped = false;
    /// The page target stopped the job before the end of the text.
    bool cut_short = false;

    /// The oldest fine levels scale and ink glyphs without anti-aliasing.
    bool hard_edged() const { return fine_level < 2; }

    float right_limit() const;
    float bottom_limit() const;
    float writing_height() const;

    /// Ends the page unless it is empty, though the `last` call makes sure there is one page.
    Result<> finish_page(bool last);

private:
    void move_to_top();
};

}  // namespace talvine::render
