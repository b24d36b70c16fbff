/*
 * Turns one page of a PDF into a base64 PNG, its editable lines and a list of warnings. The scale
 * is settled first, because separating the text and rendering the page must work in the same
 * pixels. The content goes through `FormWalk` before anything interprets it, and the picture is
 * then rendered from content in which the lifted text paints nothing. The first step that fails
 * ends the import with its error.
 */
#include "pdf/page/page_import.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/base64.hpp"
#include "core/export/png.hpp"
#include "pdf/form_walk.hpp"
#include "pdf/page/separation.hpp"

namespace talvine::pdf {
namespace {

constexpr std::uint64_t kMaxBackgroundPixels = 4'000'000;
constexpr double kMaxBackgroundSide = 4096;
constexpr double kMaxPixelsPerPoint = 2;

/// The most pixels to the PDF unit that the limits on the background allow.
Result<float> render_scale(const Page& page, std::uint64_t max_pixels) {
    const auto pixels = static_cast<double>(std::min(max_pixels, kMaxBackgroundPixels));
    // The tightest limit wins. A page of 612 by 792 units with a user unit of 1 and 4,000,000
    // pixels allows about 2.87 by area, 2 by resolution and 5.17 by its longer side, so the scale
    // is 2.
    const auto scale = static_cast<float>(std::min(
        {std::sqrt(pixels / (page.width() * page.height())), kMaxPixelsPerPoint * page.user_unit(),
         kMaxBackgroundSide / std::max(page.width(), page.height())}));
    const Box box = page.pixel_box(scale);
    // A side of zero makes a quotient above infinite instead of failing, so the resulting box is
    // what gets tested.
    if (!box.is_finite() || !box.has_area()) return fail("pixel_limit", "PDF 页面长宽比超过限制");
    return scale;
}

std::vector<std::string> warnings_of(const Rendering& rendering, const PageTextResult& text) {
    // The warnings are independent: a page whose text all stays in the picture gets both of the
    // last two.
    std::vector<std::string> warnings;
    if (rendering.partial) warnings.emplace_back("partial_render");
    if (text.unsupported) warnings.emplace_back("unsupported_text");
    if (text.lines.empty()) warnings.emplace_back("no_editable_text");
    return warnings;
}

}  // namespace

Result<pdf_page::ImportedPdfPage> read_page(ByteSpan bytes,
                                            const document::pdf::PageRequest& request,
                                            const ResourceLimits& limits) {
    const Document file = TRY(Document::open(bytes, limits.max_pages, "PDF 需要解密"));
    if (request.index >= file.page_count()) return fail("invalid_parameter", "PDF 页码超出范围");
    const Page page = TRY(file.page(request.index));
    pdf_page::ImportedPdfPage imported{
        .page_count = file.page_count(),
        .page_index = request.index,
        .page_width_pt = static_cast<float>(page.width() * page.user_unit()),
        .page_height_pt = static_cast<float>(page.height() * page.user_unit())};
    TRY(check_page_size(imported.page_width_pt, imported.page_height_pt));
    const float scale = TRY(render_scale(page, limits.max_pixels));

    FormWalk forms(limits.max_archive_bytes);
    const std::string content = TRY(forms.checked_content(page));
    // The annotations are drawn over the page, and their forms are held to the same limits.
    TRY(forms.check_appearances(page));
    PageTextResult text = TRY(separate_text(page, content, scale, limits));
    // With `keep_text` the lines are still returned, but the picture shows their text too.
    const Rendering rendering = TRY(page.render(request.keep_text ? content : text.content, scale));

    imported.background_png = base64_encode(TRY(exporting::encode_png(rendering.image)));
    imported.width = rendering.image.width;
    imported.height = rendering.image.height;
    // Has to come before the lines are moved out below, or every page would seem to have no
    // editable text.
    imported.warnings = warnings_of(rendering, text);
    imported.lines = std::move(text.lines);
    return imported;
}

}  // namespace talvine::pdf
