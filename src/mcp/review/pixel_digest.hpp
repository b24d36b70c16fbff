#pragma once

#include <string>

#include "core/imaging/image.hpp"

namespace talvine::mcp::review {

/// The identity of a page's pixels, by which an export is matched with its reviews.
std::string pixel_sha256(const RgbaImage& image);

}  // namespace talvine::mcp::review
