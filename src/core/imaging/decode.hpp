#pragma once

#include <cstdint>
#include <optional>

#include "base/bytes.hpp"
#include "base/resource_limits.hpp"
#include "base/result.hpp"
#include "core/imaging/image.hpp"

namespace talvine::imaging {

enum class ImageFormat { Png, Jpeg, Gif, Webp, Tiff, Bmp };

/// The format that a file's signature names, if it is one that can be decoded.
std::optional<ImageFormat> recognise_format(ByteSpan bytes);

/// The width and height of a picture as it is stored, before it is turned upright.
struct ImageSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

/// The size of a picture, read from as little of it as tells, refused as `decode_image_limited`
/// would refuse it before decoding its pixels.
Result<ImageSize> read_image_size_limited(ByteSpan bytes, const ResourceLimits& limits);

/// Decodes an upload, upright, refusing it before allocation if it exceeds the pixel limit. No
/// gamma or colour profile is applied. Fails with `upload_limit`, `image_limit` or `invalid_image`.
Result<RgbaImage> decode_image_limited(ByteSpan bytes, const ResourceLimits& limits);

}  // namespace talvine::imaging
