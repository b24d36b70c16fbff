#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "core/imaging/image.hpp"

/// One decoder a format, behind `decode_image_limited`. Each checks the size in the header before
/// it allocates, and returns the pixels as stored, whatever orientation the file declares.
namespace talvine::imaging::codecs {

Result<RgbaImage> decode_png(ByteSpan bytes, std::uint64_t max_pixels);
Result<RgbaImage> decode_jpeg(ByteSpan bytes, std::uint64_t max_pixels);
Result<RgbaImage> decode_gif(ByteSpan bytes, std::uint64_t max_pixels);
Result<RgbaImage> decode_webp(ByteSpan bytes, std::uint64_t max_pixels);
Result<RgbaImage> decode_tiff(ByteSpan bytes, std::uint64_t max_pixels);
Result<RgbaImage> decode_bmp(ByteSpan bytes, std::uint64_t max_pixels);

/// The size that a file's header gives, as stored, within the pixel budget.
struct StoredSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

/// Decodes through a reader that first gives the size from the header, then fills the pixels.
template <typename Reader>
Result<RgbaImage> decode_with(Reader& reader, std::uint64_t max_pixels) {
    const StoredSize size = TRY(reader.header(max_pixels));
    RgbaImage image(size.width, size.height);
    TRY(reader.pixels(image));
    return image;
}

// Each reads no further than its decoder does before it allocates, and fails as that does there.
Result<StoredSize> png_size(ByteSpan bytes, std::uint64_t max_pixels);
Result<StoredSize> jpeg_size(ByteSpan bytes, std::uint64_t max_pixels);
Result<StoredSize> gif_size(ByteSpan bytes, std::uint64_t max_pixels);
Result<StoredSize> webp_size(ByteSpan bytes, std::uint64_t max_pixels);
Result<StoredSize> tiff_size(ByteSpan bytes, std::uint64_t max_pixels);
Result<StoredSize> bmp_size(ByteSpan bytes, std::uint64_t max_pixels);

inline constexpr const char* kTruncated = "Unexpected end of image data";

inline auto invalid_image(std::string message) {
    return fail("invalid_image", std::move(message));
}

inline Result<> check_pixel_budget(std::uint32_t width, std::uint32_t height,
                                   std::uint64_t max_pixels) {
    if (width == 0 || height == 0 || std::uint64_t{width} * height > max_pixels) {
        return fail("image_limit", "解码图片尺寸超出限制");
    }
    return {};
}

/// The colour of printing inks, 255 being full ink, without a profile.
constexpr Rgba from_cmyk(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k) {
    const auto light = [&](std::uint8_t ink) {
        return static_cast<std::uint8_t>(((255 - ink) * (255 - k) + 127) / 255);
    };
    return {light(c), light(m), light(y), 255};
}

/// Hands a file in memory to a library that pulls its input piece by piece.
struct MemoryFile {
    ByteSpan bytes;
    std::uint64_t position = 0;

    /// Copies up to `count` bytes and tells how many there were.
    std::size_t read(void* out, std::size_t count) {
        if (position >= bytes.size()) return 0;
        count = std::min<std::size_t>(count, bytes.size() - position);
        std::ranges::copy(bytes.subspan(position, count), static_cast<std::uint8_t*>(out));
        position += count;
        return count;
    }
};

}  // namespace talvine::imaging::codecs
