#include "mcp/tools/reply_size.hpp"

#include <array>

#include "base/base64.hpp"
#include "core/export/jpeg.hpp"
#include "core/imaging/operations.hpp"
#include "mcp/reply_text.hpp"
#include "mcp/review/images.hpp"

namespace talvine::mcp::tools {
namespace {

/// For all the pictures of a reply, in base64. What is left is ample for its texts.
constexpr std::size_t kPictureBudgetBytes = 9 << 20;
constexpr std::array kJpegQualities{92, 75, 40, 10};

constexpr const char* kJpegNotice =
    "Too large for one reply as PNG, so shown as JPEG at the same native size. Judge edges and "
    "grain in a small region or crop, which stays lossless. Checks and exports use the original "
    "pixels.";

/// The best JPEG within `max_bytes` of base64, or else the smallest.
Result<std::string> jpeg_within(std::string_view png_base64, std::size_t max_bytes) {
    const RgbaImage image = imaging::flatten_onto_white(TRY(review::decode_page_png(png_base64)));
    std::string jpeg;
    for (const int quality : kJpegQualities) {
        jpeg = base64_encode(TRY(exporting::encode_jpeg(image, quality)));
        if (jpeg.size() <= max_bytes) break;
    }
    return jpeg;
}

}  // namespace

Result<> fit_pictures(std::vector<json::Value>& content) {
    std::vector<json::Value*> pictures;
    std::size_t total_bytes = 0;
    for (json::Value& item : content) {
        if (text_at(item, "type") != "image") continue;
        pictures.push_back(&item);
        total_bytes += text_at(item, "data").size();
    }
    if (total_bytes <= kPictureBudgetBytes) return {};

    const std::size_t share = kPictureBudgetBytes / pictures.size();
    bool shrunk = false;
    for (json::Value* picture : pictures) {
        // A picture that was fitted once is a JPEG already.
        const std::string_view png = text_at(*picture, "data");
        if (png.size() <= share || text_at(*picture, "mimeType") != "image/png") continue;
        *picture = jpeg_item(TRY(jpeg_within(png, share)));
        shrunk = true;
    }
    if (shrunk) content.push_back(text_item(kJpegNotice));
    return {};
}

Result<ToolResult> fit_pictures(ToolResult result) {
    TRY(fit_pictures(result.content));
    return result;
}

}  // namespace talvine::mcp::tools
