#pragma once

#include <optional>

#include "base/result.hpp"
#include "core/render/page_state.hpp"

namespace talvine::render {

/// Draws and empties the line under construction, on a new page if it does not fit on this one.
/// That may stop the job, and the line is then dropped. A line that `leads_in` to the block after
/// it goes along to the next page if that block's first line does not fit below it.
Result<> draw_line(PageState& page, bool leads_in = false);

/// Completes the page for what does not fit on it, and writes the line that leads into that, if
/// any, at the top of the next. False when that stopped the job.
Result<bool> turn_page(PageState& page, std::optional<PageState::LeadIn> lead_in);

/// Ends a line at a line feed; an empty one leaves a blank row.
Result<> line_break(PageState& page, bool leads_in = false);

/// Draws the current line and completes the page.
Result<> flush_and_finish(PageState& page, bool last);

}  // namespace talvine::render
