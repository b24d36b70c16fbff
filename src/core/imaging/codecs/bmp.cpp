/*
 * Decodes BMP pictures, whether their rows are stored plainly or run-length coded. The header is
 * read and checked first and decides everything after it: the pixel budget, the palette or channel
 * masks in `ColorDecoder`, and which of the two row readers runs. Both readers fetch raw values
 * with `packed_value`, turn them into colours, and place them through `Header::row`, which undoes
 * the usual bottom-up order. `BinaryView` gives 0 beyond the end of the data, so truncation is
 * detected by explicit `holds` checks.
 */
#include <array>
#include <bit>
#include <cstdlib>

#include "core/imaging/byte_order.hpp"
#include "core/imaging/codecs/codecs.hpp"

namespace talvine::imaging::codecs {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
/// The sizes of the picture header tell its versions apart.
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
// From this size on, the header itself has room for the fourth mask, at bytes 66 to 69 of the
// file.
constexpr std::uint32_t kAlphaMaskHeaderSize = 56;
/// Channel masks are here whether the header includes them or they follow it.
constexpr std::uint32_t kMasksOffset = kFileHeaderSize + kInfoHeaderSize;

// The numbers are those stored in the file. A value outside this list can still be cast to it, and
// is turned down by `is_supported`.
enum class Compression : std::uint32_t { None = 0, Rle8 = 1, Rle4 = 2, Masks = 3, AlphaMasks = 6 };

struct Header {
    std::uint32_t size = 0;
    std::uint32_t pixels_offset = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool top_down = false;
    std::uint32_t bits = 0;
    Compression compression = Compression::None;

    bool run_length_coded() const {
        return compression == Compression::Rle8 || compression == Compression::Rle4;
    }
    /// The image row of the `index`th row of the file.
    std::uint32_t row(std::uint32_t index) const { return top_down ? index : height - 1 - index; }
};

bool is_supported(Compression compression, std::uint32_t bits) {
    switch (compression) {
        // Allows 1, 2, 4, 8, 16, 24 and 32. Zero has no single bit set, so a header of a size that
        // `read_header` does not parse, which leaves `bits` at 0, is refused here too.
        case Compression::None: return bits == 24 || (std::has_single_bit(bits) && bits <= 32);
        case Compression::Rle8: return bits == 8;
        case Compression::Rle4: return bits == 4;
        case Compression::Masks:
        case Compression::AlphaMasks: return bits == 16 || bits == 32;
    }
    return false;
}

Result<Header> read_header(const BinaryView& file) {
    Header header{.size = file.u32(kFileHeaderSize), .pixels_offset = file.u32(10)};
    if (!file.holds(kFileHeaderSize, header.size)) return invalid_image(kTruncated);
    if (header.size == kCoreHeaderSize) {
        header.width = file.u16(18);
        header.height = file.u16(20);
        header.bits = file.u16(24);
    } else if (header.size >= kInfoHeaderSize) {
        // A negative height marks rows stored from the top: -5 means 5 rows, top down. Widening to
        // 64 bits lets `std::abs` handle the lowest 32-bit value.
        const std::int64_t height = static_cast<std::int32_t>(file.u32(22));
        header.width = file.u32(18);
        header.height = static_cast<std::uint32_t>(std::abs(height));
        header.top_down = height < 0;
        header.bits = file.u16(28);
        header.compression = Compression{file.u32(30)};
    }
    if (!is_supported(header.compression, header.bits))
        return invalid_image("Unsupported kind of BMP");
    return header;
}

/// Turns the stored value of a pixel, a palette index or packed channels, into its colour.
class ColorDecoder {
public:
    ColorDecoder(const BinaryView& file, const Header& header) : indexed_(header.bits <= 8) {
        if (indexed_) {
            read_palette(file, header);
        } else {
            read_masks(file, header);
        }
    }

    Rgba operator()(std::uint32_t value) const {
        // An indexed value has at most eight bits, so it cannot reach past the 256 entries.
        if (indexed_) return palette_[value];
        return {channel(value, masks_[0], 0), channel(value, masks_[1], 0),
                channel(value, masks_[2], 0), channel(value, masks_[3], 255)};
    }

private:
    void read_palette(const BinaryView& file, const Header& header) {
        // The oldest header has entries of three bytes; later ones add a fourth, which is not
        // read.
        const std::uint32_t entry_size = header.size == kCoreHeaderSize ? 3 : 4;
        for (std::size_t i = 0; i < palette_.size(); ++i) {
            const std::uint64_t entry =
                std::uint64_t{header.size} + kFileHeaderSize + i * entry_size;
            // The palette ends where the pixels begin, at the latest. Indices past it give black
            // instead of colours made from pixel data. Entries are stored blue first.
            palette_[i] = entry < header.pixels_offset
                              ? Rgba{file.u8(entry + 2), file.u8(entry + 1), file.u8(entry), 255}
                              : kOpaqueBlack;
        }
    }

    void read_masks(const BinaryView& file, const Header& header) {
        if (header.compression == Compression::None) {
            // Without masks in the file, 16 bits hold five per channel and wider pixels eight. The
            // alpha mask stays 0, which `channel` turns into full opacity.
            masks_ = header.bits == 16 ? Masks{0x7C00, 0x3E0, 0x1F} : Masks{0xFF0000, 0xFF00, 0xFF};
            return;
        }
        const bool has_alpha =
            header.size >= kAlphaMaskHeaderSize || header.compression == Compression::AlphaMasks;
        for (std::size_t i = 0; i < (has_alpha ? 4u : 3u); ++i)
            masks_[i] = file.u32(kMasksOffset + 4 * i);
    }

    // Scales a channel of any width to 0..255, rounded to nearest. For mask 0x7C00 the shift is 10
    // and `full` is 31, so level 16 becomes (4080 + 15) / 31 = 132. The 64-bit types keep the
    // product from overflowing with wide masks.
    static std::uint8_t channel(std::uint32_t value, std::uint32_t mask, std::uint8_t absent) {
        if (mask == 0) return absent;
        const int shift = std::countr_zero(mask);
        const std::uint64_t level = (value & mask) >> shift;
        const std::uint64_t full = mask >> shift;
        return static_cast<std::uint8_t>(full == 255 ? level : (level * 255 + full / 2) / full);
    }

    /// Red, green, blue and alpha.
    using Masks = std::array<std::uint32_t, 4>;

    bool indexed_;
    std::array<Rgba, 256> palette_{};
    Masks masks_{};
};

/// The `index`th value of `bits` bits from `offset` on; those below a byte start at its high end.
std::uint32_t packed_value(const BinaryView& file, std::uint64_t offset, std::uint64_t index,
                           std::uint32_t bits) {
    const std::uint64_t bit = index * bits;
    if (bits >= 8) return file.read(offset + bit / 8, bits / 8);
    // With 4 bits, index 2 is the high half of the second byte (shift 4) and index 3 its low half
    // (shift 0).
    return (file.u8(offset + bit / 8) >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

Result<> read_plain_rows(const BinaryView& file, const Header& header, RgbaImage& image) {
    const ColorDecoder color(file, header);
    const std::uint64_t row_bytes = (std::uint64_t{header.width} * header.bits + 7) / 8;
    // Rows are padded to multiples of four bytes: 10 pixels of 4 bits take 5 bytes and a stride of
    // 8.
    const std::uint64_t stride = (row_bytes + 3) / 4 * 4;
    for (std::uint32_t index = 0; index < header.height; ++index) {
        const std::uint64_t offset = header.pixels_offset + index * stride;
        // Asks for the row without its padding, so a file may end right after the last pixel.
        if (!file.holds(offset, row_bytes)) return invalid_image(kTruncated);
        for (std::uint32_t x = 0; x < header.width; ++x) {
            image.at(x, header.row(index)) = color(packed_value(file, offset, x, header.bits));
        }
    }
    return {};
}

/// The data is pairs of bytes: a count and the value to repeat, or a zero and a command.
Result<> read_runs(const BinaryView& file, const Header& header, RgbaImage& image) {
    enum Command : std::uint8_t { EndOfRow = 0, EndOfPicture = 1, Skip = 2 };
    const ColorDecoder color(file, header);
    std::uint64_t x = 0;
    std::uint32_t y = 0;
    // Values beyond the right edge are dropped and do not wrap; only a command moves on to another
    // row.
    const auto put = [&](std::uint32_t value) {
        if (x < header.width) image.at(x++, header.row(y)) = color(value);
    };
    // Also ends once the last row is passed, so an end-of-picture command is not required.
    for (std::uint64_t at = header.pixels_offset; y < header.height; at += 2) {
        if (!file.holds(at, 2)) return invalid_image(kTruncated);
        const std::uint8_t count = file.u8(at);
        const std::uint8_t command = file.u8(at + 1);
        if (count > 0) {
            const std::uint32_t per_byte = 8 / header.bits;
            // At 4 bits the two halves of the byte alternate: count 5 with 0x12 gives 1, 2, 1, 2,
            // 1. At 8 bits `per_byte` is 1 and the same value repeats.
            for (unsigned i = 0; i < count; ++i)
                put(packed_value(file, at + 1, i % per_byte, header.bits));
        } else if (command == EndOfPicture) {
            break;
        } else if (command == EndOfRow) {
            x = 0;
            ++y;
        } else if (command == Skip) {
            // Moves right and down without drawing. The two distances follow the command, hence
            // the extra step of `at`.
            x += file.u8(at + 2);
            y += file.u8(at + 3);
            at += 2;
        } else {
            // As many literal values as the command says, padded to whole pairs.
            for (unsigned i = 0; i < command; ++i)
                put(packed_value(file, at + 2, i, header.bits));
            // Rounds the literal bits up to 16-bit units: 3 values of 8 bits, or 5 of 4 bits, take
            // 4 bytes. The loop then adds the 2 of the command itself.
            at += (command * header.bits + 15) / 16 * 2;
        }
    }
    return {};
}

}  // namespace

Result<RgbaImage> decode_bmp(ByteSpan bytes, std::uint64_t max_pixels) {
    const BinaryView file{bytes, ByteOrder::Little};
    const Header header = TRY(read_header(file));
    TRY(check_pixel_budget(header.width, header.height, max_pixels));
    // Run-length data may skip pixels or end early, and those keep this black. The budget check
    // above has ruled out zero sizes, which `Header::row` could not handle.
    RgbaImage image(header.width, header.height, kOpaqueBlack);
    TRY(header.run_length_coded() ? read_runs(file, header, image)
                                  : read_plain_rows(file, header, image));
    return image;
}

// Looks at the header alone, so a file whose pixels are cut off still gets a size, though
// `decode_bmp` fails on it.
Result<StoredSize> bmp_size(ByteSpan bytes, std::uint64_t max_pixels) {
    const Header header = TRY(read_header({bytes, ByteOrder::Little}));
    TRY(check_pixel_budget(header.width, header.height, max_pixels));
    return StoredSize{header.width, header.height};
}

}  // namespace talvine::imaging::codecs
