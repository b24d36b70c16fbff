#include "core/export/png.hpp"

#include <isa-l/crc.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "base/big_endian.hpp"
#include "base/deflate.hpp"

namespace talvine::exporting {
namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1A\n";
/// Bit depth 8, colour type RGB or RGBA, deflate, the standard filters, no interlacing.
constexpr std::array<std::uint8_t, 5> kRgbFormat{8, 2, 0, 0, 0};
constexpr std::array<std::uint8_t, 5> kRgbaFormat{8, 6, 0, 0, 0};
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
Result<Bytes> compress_rgba(const RgbaImage& image) {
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

/// The row's colours without their alpha, into `out`, which has room for one byte more. False when
/// a pixel is not opaque.
bool pack_opaque_row(std::span<const Rgba> row, std::uint8_t* out) {
    // A word a pixel, each overwriting the alpha of the one before: a pixel byte by byte costs
    // as much again as compressing it.
    std::uint32_t all = 0xFFFFFFFF;
    for (const Rgba& pixel : row) {
        std::uint32_t word = 0;
        std::memcpy(&word, &pixel, sizeof word);
        all &= word;
        std::memcpy(out, &word, sizeof word);
        out += 3;
    }
    return std::bit_cast<Rgba>(all).a == 0xFF;
}

/// As `compress_rgba`, without the alpha, which the decoder takes to be opaque. Nothing when a
/// pixel is not: the rows are tested as they are packed, since a page is seldom anything else.
Result<std::optional<Bytes>> compress_rgb(const RgbaImage& image) {
    const std::size_t stride = std::size_t{image.width} * 3;
    Bytes above(stride + 1);
    Bytes row(stride + 1);
    Bytes filtered(1 + stride);
    filtered.front() = kFilterUp;
    bool opaque = true;
    Bytes compressed =
        TRY(deflate_pieces(DeflateFormat::Zlib, image.height, [&](std::size_t y) -> ByteSpan {
            opaque = opaque && pack_opaque_row(image.row(y), row.data());
            if (!opaque) return {};
            std::transform(row.begin(), row.begin() + stride, above.begin(), filtered.begin() + 1,
                           std::minus<std::uint8_t>());
            std::swap(row, above);
            return filtered;
        }));
    if (!opaque) return std::nullopt;
    return compressed;
}

}  // namespace

Result<Bytes> encode_png(const RgbaImage& image) {
    return encode_page_png({}, image);
}

Result<Bytes> encode_page_png(ByteSpan exif, const RgbaImage& image) {
    if (image.empty()) return fail("encode_failed", "A PNG needs at least one pixel");
    std::optional<Bytes> compressed = TRY(compress_rgb(image));
    const bool opaque = compressed.has_value();
    if (!opaque) compressed = TRY(compress_rgba(image));

    Bytes header;
    big_endian::append_u32(header, image.width);
    big_endian::append_u32(header, image.height);
    append(header, opaque ? kRgbFormat : kRgbaFormat);

    constexpr std::size_t kChunkFraming = 12;
    const ByteSpan data = *compressed;
    const std::size_t data_chunks = (data.size() + kMaxChunkBytes - 1) / kMaxChunkBytes;
    Bytes file;
    // IHDR, eXIf and IEND besides the data.
    file.reserve(kSignature.size() + (3 + data_chunks) * kChunkFraming + header.size() +
                 exif.size() + data.size());
    append(file, as_bytes(kSignature));
    append_chunk(file, "IHDR", header);
    if (!exif.empty()) append_chunk(file, "eXIf", exif);
    for (std::size_t at = 0; at < data.size(); at += kMaxChunkBytes) {
        append_chunk(file, "IDAT", data.subspan(at, std::min(kMaxChunkBytes, data.size() - at)));
    }
    append_chunk(file, "IEND", {});
    return file;
}

}  // namespace talvine::exporting
