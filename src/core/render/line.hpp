#pragma once

#include "base/result.hpp"
#include "core/render/page_state.hpp"

namespace talvine::render {

/// Draws and empties the line under construction, on a new page if it does not fit on this one.
/// That may stop the job, and the line is then dropped.
Result<> draw_line(PageState& page);

/// Ends a line at a line feed; an empty one leaves a blank row.
Result<> line_break(PageState& page);

/// Draws the current line and completes the page.
Result<> flush_and_finish(PageState& page, bool last);

}  // namespace talvine::render
