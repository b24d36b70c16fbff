/*
 * Decodes rendered pages, finds the paper beneath them, joins the two, and turns images into
 * captioned PNG items for a reply. The usual path is decode_page_png, then lay_on_paper, which
 * leaves a page and a paper of equal size that can be compared pixel by pixel.
 */
#include "mcp/review/images.hpp"

#include <algorithm>

#include "base/base64.hpp"
#include "base/numeric.hpp"
#include "core/export/png.hpp"
#include "core/imaging/blend.hpp"
#include "core/imaging/decode.hpp"
#include "core/imaging/resample.hpp"
#include "core/render/render.hpp"
#include "mcp/error.hpp"
#include "mcp/limits.hpp"
#include "mcp/server/tool_result.hpp"

namespace talvine::mcp::review {

Result<RgbaImage> decode_page_png(std::string_view png_base64) {
    const std::optional<Bytes> png = base64_decode(png_base64);
    if (!png) return refuse("The rendered page is not valid base64");
    // The server's own PNG may well be larger than an upload is allowed to be.
    ResourceLimits limits = kLimits;
    limits.max_file_bytes = png->size();
    return imaging::decode_image_limited(*png, limits);
}

Result<RgbaImage> paper_and_output(const drafts::DraftSettings& settings, CanvasSize size,
                                   const Parameters& params) {
    const std::optional<Bytes> stored = TRY(drafts::paper_image(settings));
    // The blank sheet is made at the requested size and so cannot mismatch. Stored paper is never
    // scaled: a difference of one pixel is refused.
    if (!stored) return render::ink_canvas(size.width, size.height, params, kLimits);
    RgbaImage paper = TRY(imaging::decode_image_limited(*stored, kLimits));
    if (paper.width != size.width || paper.height != size.height) {
        return refuse("Paper and output dimensions differ");
    }
    return paper;
}

// Reads the paper at the page's coordinates without a bounds test, so the sizes must agree
// beforehand. Cancelling between rows leaves the page partly composited.
Result<> composite_over_paper(RgbaImage& page, const RgbaImage& paper, const CancelFlag& cancel) {
    for (std::uint32_t y = 0; y < page.height; ++y) {
        TRY(check_cancelled(cancel));
        for (std::uint32_t x = 0; x < page.width; ++x) {
            Rgba& pixel = page.at(x, y);
            // The paper's pixel takes the page's place and the old ink is then blended over it, so
            // no second image is needed.
            const Rgba ink = std::exchange(pixel, paper.at(x, y));
            imaging::blend_pixel_float(pixel, ink);
        }
    }
    return {};
}

// An opaque page already shows its paper and is left untouched; the paper is returned in both
// cases.
Result<RgbaImage> lay_on_paper(RgbaImage& page, const drafts::DraftSettings& settings,
                               const Parameters& params, const CancelFlag& cancel) {
    RgbaImage paper = TRY(paper_and_output(settings, size_of(page), params));
    if (params.transparent_background) TRY(composite_over_paper(page, paper, cancel));
    return paper;
}

RgbaImage thumbnail(const RgbaImage& image) {
    const auto longer_side = static_cast<float>(std::max(image.width, image.height));
    const float scale = std::min(kThumbnailSide / longer_side, 1.0f);
    const auto scaled = [scale](std::uint32_t side) {
        // An 1800 by 1200 image has scale 0.5 and becomes 900 by 600. At 9000 by 3 the short side
        // would round to 0, so it is held at 1.
        return std::max(round_to<std::uint32_t>(scale * static_cast<float>(side)), 1u);
    };
    return imaging::resize(image, scaled(image.width), scaled(image.height), imaging::Filter::Area);
}

Result<> append_picture(std::vector<json::Value>& content, std::string_view caption,
                        const RgbaImage& image) {
    // Encoding comes first, so a failure adds no caption without its picture.
    const Bytes png = TRY(exporting::encode_png(image));
    content.push_back(text_item(std::string(caption)));
    content.push_back(png_item(base64_encode(png)));
    return {};
}

}  // namespace talvine::mcp::review
