#pragma once

#include <cstddef>
#include <functional>

#include "base/result.hpp"
#include "core/render/line_fit/line_metrics.hpp"
#include "core/render/page_state.hpp"

namespace talvine::render {

/// Draws and empties the line under construction, on a new page if it does not fit on this one.
/// That may stop the job, and the line is then dropped. A line that leads in to what follows it
/// goes to the next page with that if that does not fit below it, along with the lines that lead
/// into it in turn.
Result<> draw_line(PageState& page, PageState::LeadsIn leads_in = PageState::LeadsIn::no);

/// Whether what a page turn is for fits on the next page below lines that leave off at `above`.
using FitsBelow = std::function<bool(const line::LineAbove& above)>;

/// Completes the page for what does not fit on it, and writes at the top of the next the last
/// lines that lead into that, as many as `fits` there above it, or else the last `least`. False
/// when that stopped the job.
Result<bool> turn_page(PageState& page, PageState::LeadIns lead_ins, const FitsBelow& fits,
                       std::size_t least = 0);

/// Ends a line at a line feed; an empty one leaves a blank row.
Result<> line_break(PageState& page, PageState::LeadsIn leads_in = PageState::LeadsIn::no);

/// Draws the current line and completes the page.
Result<> flush_and_finish(PageState& page, bool last);

}  // namespace talvine::render
