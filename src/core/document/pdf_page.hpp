#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "base/json/fwd.hpp"
#include "base/resource_limits.hpp"
#include "base/result.hpp"

namespace talvine::pdf_page {

/// Printed text on one baseline. Its box is in background pixels, from the top left.
struct PdfTextLine {
    std::string text;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;  ///< Also the font size.
};

/// One page of a PDF as a picture to write on. Its JSON form has lowerCamelCase keys.
struct ImportedPdfPage {
    std::string background_png;  ///< In base64.
    std::vector<PdfTextLine> lines;
    /// Of "partial_render", "unsupported_text" and "no_editable_text", in this order.
    std::vector<std::string> warnings;
    std::uint64_t page_count = 0;
    std::uint64_t page_index = 0;
    std::uint32_t width = 0;  ///< Of the background, in pixels.
    std::uint32_t height = 0;
    float page_width_pt = 0;
    float page_height_pt = 0;
};

json::Record<PdfTextLine> describe(json::Tag<PdfTextLine>);
json::Record<ImportedPdfPage> describe(json::Tag<ImportedPdfPage>);

/// "pageIndex" counts from 0, the default. "mode" is "layout", the default, which takes the
/// returned lines out of the background, or "fill", which leaves them in. Other options are
/// ignored.
using Options = std::map<std::string, std::string>;

/// Renders one page and finds the text that can be written again by hand.
Result<ImportedPdfPage> import_pdf_page(ByteSpan bytes, const Options& options,
                                        const ResourceLimits& limits);

}  // namespace talvine::pdf_page
