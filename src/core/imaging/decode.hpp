#pragma once

#include <optional>

#include "base/bytes.hpp"
#include "base/resource_limits.hpp"
#include "base/result.hpp"
#include "core/imaging/image.hpp"

namespace talvine::imaging {

enum class ImageFormat { Png, Jpeg, Gif, Webp, Tiff, Bmp };

/// The format that a file's signature names, if it is one that can be decoded.
std::optional<ImageFormat> recognise_format(ByteSpan bytes);

/// Decodes an upload, upright, refusing it before allocation if it exceeds the pixel limit. No
/// gamma or colour profile is applied. Fails with `upload_limit`, `image_limit` or `invalid_image`.
Result<RgbaImage> decode_image_limited(ByteSpan bytes, const ResourceLimits& limits);

}  // namespace talvine::imaging
