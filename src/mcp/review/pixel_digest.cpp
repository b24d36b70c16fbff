/*
 * Hashes width and height before the pixel bytes, so a 2 by 8 and a 4 by 4 image with equal bytes
 * differ.
 */
#include "mcp/review/pixel_digest.hpp"

#include "base/little_endian.hpp"
#include "base/sha256.hpp"

namespace talvine::mcp::review {

std::string pixel_sha256(const RgbaImage& image) {
    return Sha256()
        .update(little_endian::u32_bytes(image.width))
        .update(little_endian::u32_bytes(image.height))
        .update(image.bytes())
        .finish_hex();
}

}  // namespace talvine::mcp::review
