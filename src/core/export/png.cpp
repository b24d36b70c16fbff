#include "core/export/png.hpp"

#include <isa-l/crc.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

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
constexpr std::size_t kPieceBytes = 1 << 16;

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

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Words2 = std::uint64_t __attribute__((vector_size(16)));

/// The colours of `row` less those of `above`, without their alpha, into `out`, which has room for
/// two bytes more. False when a pixel of `row` is not opaque.
bool filter_opaque_row(std::span<const Rgba> row, std::span<const Rgba> above, std::uint8_t* out) {
    // Four pixels at a time, each half of them written over what lies past the colours of the
    // half before: pixel by pixel, this costs as much again as compressing the row.
    constexpr std::uint64_t kFirstColours = 0x0000000000FFFFFF;
    constexpr std::uint64_t kSecondColours = 0x0000FFFFFF000000;
    constexpr std::uint64_t kAlphas = 0xFF000000FF000000;
    Words2 all = ~Words2{};
    std::size_t x = 0;
    for (; x + 4 <= row.size(); x += 4) {
        Bytes16 pixels;
        Bytes16 pixels_above;
        std::memcpy(&pixels, &row[x], sizeof pixels);
        std::memcpy(&pixels_above, &above[x], sizeof pixels_above);
        all &= reinterpret_cast<Words2>(pixels);
        const auto less = reinterpret_cast<Words2>(pixels - pixels_above);
        const Words2 colours = (less & kFirstColours) | ((less >> 8) & kSecondColours);
        const std::uint64_t first_half = colours[0];
        const std::uint64_t second_half = colours[1];
        std::memcpy(out, &first_half, sizeof first_half);
        std::memcpy(out + 6, &second_half, sizeof second_half);
        out += 12;
    }
    bool opaque = ((all[0] & all[1]) & kAlphas) == kAlphas;
    for (; x < row.size(); ++x, out += 3) {
        out[0] = static_cast<std::uint8_t>(row[x].r - above[x].r);
        out[1] = static_cast<std::uint8_t>(row[x].g - above[x].g);
        out[2] = static_cast<std::uint8_t>(row[x].b - above[x].b);
        opaque = opaque && row[x].a == 0xFF;
    }
    return opaque;
}

/// As `compress_rgba`, without the alpha, which the decoder takes to be opaque. Nothing when a
/// pixel is not: the rows are tested as they are filtered, since a page is seldom anything else.
Result<std::optional<Bytes>> compress_rgb(const RgbaImage& image) {
    const std::vector<Rgba> blank(image.width);
    const std::size_t row_bytes = 1 + std::size_t{image.width} * 3;
    // Rows go to the compressor some at a time, which it reads in place where it would copy one.
    const std::size_t rows_per_piece = std::max<std::size_t>(1, kPieceBytes / row_bytes);
    Bytes filtered(rows_per_piece * row_bytes + 2);
    bool opaque = true;
    const std::size_t pieces = (image.height + rows_per_piece - 1) / rows_per_piece;
    Bytes compressed =
        TRY(deflate_pieces(DeflateFormat::Zlib, pieces, [&](std::size_t piece) -> ByteSpan {
            const std::size_t first = piece * rows_per_piece;
            const std::size_t end = std::min<std::size_t>(image.height, first + rows_per_piece);
            std::uint8_t* out = filtered.data();
            for (std::size_t y = first; y < end && opaque; ++y, out += row_bytes) {
                const std::span<const Rgba> above = y == 0 ? std::span(blank) : image.row(y - 1);
                out[0] = kFilterUp;
                opaque = filter_opaque_row(image.row(y), above, out + 1);
            }
            if (!opaque) return {};
            return ByteSpan(filtered).first((end - first) * row_bytes);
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
