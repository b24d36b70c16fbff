#pragma once

#include <string_view>
#include <vector>

#include "base/cancel.hpp"
#include "core/parameters.hpp"
#include "mcp/drafts/revisions.hpp"
#include "mcp/review/geometry.hpp"

/// The images that go into a review, and those that come out of it.
namespace talvine::mcp::review {

Result<RgbaImage> decode_page_png(std::string_view png_base64);

/// What a page of that size is written on: the draft's stored paper, or else the blank sheet that
/// the parameters describe.
Result<RgbaImage> paper_and_output(const drafts::DraftSettings& settings, CanvasSize size,
                                   const Parameters& params);

/// Lays a page with a transparent background onto paper of the same size.
Result<> composite_over_paper(RgbaImage& page, const RgbaImage& paper, const CancelFlag& cancel);

/// Returns the page's paper, having laid the page onto it if it was rendered without.
Result<RgbaImage> lay_on_paper(RgbaImage& page, const drafts::DraftSettings& settings,
                               const Parameters& params, const CancelFlag& cancel);

/// The longer side of the largest image that a review sends unreduced.
inline constexpr std::uint32_t kThumbnailSide = 900;

/// Reduces an image to fit `kThumbnailSide`, but never enlarges one.
RgbaImage thumbnail(const RgbaImage& image);

/// Appends a caption and a PNG to the items of a reply.
Result<> append_picture(std::vector<json::Value>& content, std::string_view caption,
                        const RgbaImage& image);

}  // namespace talvine::mcp::review
