#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/document/pdf_page.hpp"
#include "pdf/reader/document.hpp"

namespace talvine::pdf {

struct PageTextResult {
    /// In the order in which the page draws them.
    std::vector<pdf_page::PdfTextLine> lines;
    /// The page's content, changed so that the text of `lines` paints nothing.
    std::string content;
    /// Whether some text stays in the picture.
    bool unsupported = false;
};

/// Lifts off a page the text that can be written again by hand. `content` is the page's own, and
/// has passed the `FormWalk`; `scale` is in pixels to the PDF unit.
Result<PageTextResult> separate_text(const Page& page, std::string_view content, float scale,
                                     const ResourceLimits& limits);

}  // namespace talvine::pdf
