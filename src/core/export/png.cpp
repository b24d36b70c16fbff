#include "core/export/png.hpp"

#include <isa-l/crc.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "base/big_endian.hpp"
#include "base/deflate.hpp"

namespace talvine::exporting {
namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1A\n";
/// Bit depth 8, colour type RGBA, deflate, the standard filters, no interlacing.
constexpr std::array<std::uint8_t, 5> kPixelFormat{8, 6, 0, 0, 0};
constexpr std::uint8_t kFilterUp = 2;
constexpr std::size_t kMaxChunkBytes = 1 << 20;

void append_chunk(Bytes& file, std::string_view type, ByteSpan data) {
    big_endian::append_u32(file, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = file.size();
    append(file, as_bytes(type));
    append(file, data);
    big_endian::append_u32(file, crc32_gzip_refl(0, file.data() + start, file.size() - start));
}

/// Every row is stored as its difference from the row above. On pages that comes within a few
/// percent of trying all filters, in a fraction of the time.
Result<Bytes> compress_pixels(const RgbaImage& image) {
    const std::size_t stride = image.row(0).size_bytes();
    const Bytes blank(stride);
    Bytes filtered(1 + stride);
    filtered.front() = kFilterUp;
    return deflate_pieces(DeflateFormat::Zlib, image.height, [&](std::size_t y) -> ByteSpan {
        const std::uint8_t* row = image.bytes().data() + y * stride;
        const std::uint8_t* above = y == 0 ? blank.data() : row - stride;
        std::transform(row, row + stride, above, filtered.begin() + 1, std::minus<std::uint8_t>());
        return filtered;
    });
}

}  // namespace

Result<Bytes> encode_png(const RgbaImage& image) {
    return encode_page_png({}, image);
}

Result<Bytes> encode_page_png(ByteSpan exif, const RgbaImage& image) {
    if (image.empty()) return fail("encode_failed", "A PNG needs at least one pixel");
    const Bytes compressed = TRY(compress_pixels(image));

    Bytes header;
    big_endian::append_u32(header, image.width);
    big_endian::append_u32(header, image.height);
    append(header, kPixelFormat);

    Bytes file = to_bytes(kSignature);
    append_chunk(file, "IHDR", header);
    if (!exif.empty()) append_chunk(file, "eXIf", exif);
    for (std::size_t at = 0; at < compressed.size(); at += kMaxChunkBytes) {
        append_chunk(
            file, "IDAT",
            ByteSpan(compressed).subspan(at, std::min(kMaxChunkBytes, compressed.size() - at)));
    }
    append_chunk(file, "IEND", {});
    return file;
}

}  // namespace talvine::exporting
