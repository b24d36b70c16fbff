#pragma once

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "core/imaging/image.hpp"

namespace talvine::exporting {

/// An 8-bit PNG that decodes to exactly these pixels: RGB when every pixel is opaque, else RGBA.
/// Fails with `encode_failed`.
Result<Bytes> encode_png(const RgbaImage& image);

/// The same, with an `eXIf` chunk right after the header unless `exif` is empty.
Result<Bytes> encode_page_png(ByteSpan exif, const RgbaImage& image);

}  // namespace talvine::exporting
