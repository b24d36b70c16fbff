/*
 * Finds the EXIF block in an image file and looks up single fields in it. find_exif_block walks
 * the segments or chunks of the container, and the ExifReader constructor accepts the result if it
 * starts with a TIFF signature, which also sets the byte order. The public getters all go through
 * values, which returns a view of the field's bytes, and then check that its size suits them.
 * Nothing is copied, so results of text point into the file.
 */
#include "core/imaging/exif_reader.hpp"

#include "core/imaging/decode.hpp"

namespace talvine::imaging {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kExifPrefix = "Exif\0\0"sv;

// The offsets in a block count from its TIFF header, so the prefix has to go before anything is
// read.
ByteSpan without_exif_prefix(ByteSpan block) {
    return as_text(block).starts_with(kExifPrefix) ? block.subspan(kExifPrefix.size()) : block;
}

ByteSpan jpeg_block(ByteSpan bytes) {
    constexpr std::uint8_t kMarkerStart = 0xFF;
    constexpr std::uint8_t kApp1 = 0xE1;
    constexpr std::uint8_t kEndOfImage = 0xD9;
    constexpr std::uint8_t kStartOfScan = 0xDA;
    const BinaryView file{bytes, ByteOrder::Big};
    // Starts behind the two bytes of the start-of-image marker.
    for (std::uint64_t at = 2; file.u8(at) == kMarkerStart;) {
        const std::uint8_t marker = file.u8(at + 1);
        if (marker == kMarkerStart) {  // A fill byte.
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // These have no length.
            at += 2;
            continue;
        }
        const std::uint16_t length = file.u16(at + 2);  // It counts its own two bytes.
        // After the start of a scan comes compressed data, not segments. A length below 2 would
        // make the subtraction below wrap.
        if (marker == kStartOfScan || marker == kEndOfImage || length < 2) break;
        const ByteSpan payload = file.slice(at + 4, length - 2u);
        // Other data, such as XMP, also uses APP1, so the marker alone is not enough.
        if (marker == kApp1 && as_text(payload).starts_with(kExifPrefix)) return payload;
        at += 2u + length;
    }
    return {};
}

/// A chunk is a length, a type, the data and a checksum.
ByteSpan png_block(ByteSpan bytes) {
    const BinaryView file{bytes, ByteOrder::Big};
    // Starts after the 8-byte signature. The 12 are length, type and checksum, so a 13-byte IHDR
    // at 8 leads to 33. The 64-bit sum cannot wrap on a huge length.
    for (std::uint64_t at = 8; file.holds(at, 8); at += std::uint64_t{12} + file.u32(at)) {
        if (as_text(file.slice(at + 4, 4)) == "eXIf") return file.slice(at + 8, file.u32(at));
    }
    return {};
}

/// A chunk is a type, a length and the data, padded to an even size.
ByteSpan webp_block(ByteSpan bytes) {
    const BinaryView file{bytes, ByteOrder::Little};
    for (std::uint64_t at = 12; file.holds(at, 8);) {
        const std::uint64_t length = file.u32(at + 4);
        if (as_text(file.slice(at, 4)) == "EXIF") return file.slice(at + 8, length);
        // A length of 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + length + length % 2;
    }
    return {};
}

}  // namespace

ByteSpan find_exif_block(ByteSpan file) {
    const auto format = recognise_format(file);
    if (format == ImageFormat::Jpeg) return without_exif_prefix(jpeg_block(file));
    if (format == ImageFormat::Png) return without_exif_prefix(png_block(file));
    if (format == ImageFormat::Webp) return without_exif_prefix(webp_block(file));
    return without_exif_prefix(file);
}

ExifReader::ExifReader(ByteSpan file) {
    const ByteSpan block = find_exif_block(file);
    if (recognise_format(block) != ImageFormat::Tiff) return;
    // The signature has matched, so the block is not empty and front() is valid.
    tiff_ = {block, block.front() == 'M' ? ByteOrder::Big : ByteOrder::Little};
}

BinaryView ExifReader::values(ExifTag tag, ExifType type, std::size_t value_size) const {
    // The Exif directory is found through a link in the first one. That lookup asks for the Tiff
    // directory, so the recursion goes one level deep.
    const std::uint64_t directory = tag.directory == ExifDirectory::Tiff
                                        ? tiff_.u32(4)
                                        : values(kExifDirectoryLink, ExifType::U32, 4).u32(0);
    if (directory == 0) return {};
    const std::size_t count = tiff_.u16(directory);
    for (std::size_t i = 0; i < count; ++i) {
        // Entries follow a two-byte count: in a directory at 8, the second is at 8 + 2 + 12 = 22.
        const std::uint64_t entry = directory + 2 + i * kExifEntrySize;
        if (tiff_.u16(entry) != tag.number) continue;
        if (ExifType{tiff_.u16(entry + 2)} != type) break;
        const std::uint64_t size = std::uint64_t{tiff_.u32(entry + 4)} * value_size;
        // One U16 takes 2 bytes and sits in the entry itself, while three rationals take 24 and
        // are reached by offset.
        const std::uint64_t offset = size <= kExifInlineSize ? entry + 8 : tiff_.u32(entry + 8);
        return {tiff_.slice(offset, size), tiff_.order};
    }
    return {};
}

std::optional<std::string_view> ExifReader::text(ExifTag tag) const {
    std::string_view text = as_text(values(tag, ExifType::Ascii, 1).bytes);
    while (text.ends_with('\0'))
        text.remove_suffix(1);
    // A zero inside the text means several strings, which count as absent.
    if (text.empty() || text.find('\0') != std::string_view::npos) return std::nullopt;
    return text;
}

std::optional<std::uint16_t> ExifReader::u16(ExifTag tag) const {
    const BinaryView field = values(tag, ExifType::U16, 2);
    if (field.bytes.size() != 2) return std::nullopt;
    return field.u16(0);
}

std::optional<ExifRational> ExifReader::rational(ExifTag tag) const {
    const BinaryView field = values(tag, ExifType::Rational, 8);
    if (field.bytes.size() != 8) return std::nullopt;
    // The denominator is passed on as stored and may be zero, so callers must check it before
    // dividing.
    return ExifRational{field.u32(0), field.u32(4)};
}

}  // namespace talvine::imaging
