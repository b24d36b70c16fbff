#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/bytes.hpp"
#include "core/imaging/byte_order.hpp"

namespace talvine::imaging {

/// The directories that describe the primary image: IFD0, and the Exif directory that it links to.
enum class ExifDirectory { Tiff, Exif };

enum class ExifType : std::uint16_t { Ascii = 2, U16 = 3, U32 = 4, Rational = 5 };

struct ExifTag {
    ExifDirectory directory;
    std::uint16_t number;
};

inline constexpr ExifTag kExifOrientation{ExifDirectory::Tiff, 274};
inline constexpr ExifTag kExifDirectoryLink{ExifDirectory::Tiff, 34665};

/// A directory entry is a tag, a type, a count, and four bytes that hold the value or its offset.
inline constexpr std::size_t kExifEntrySize = 12;
inline constexpr std::size_t kExifInlineSize = 4;

struct ExifRational {
    std::uint32_t numerator = 0;
    std::uint32_t denominator = 0;
};

/// The EXIF block inside a JPEG, PNG or WebP file; empty when it has none. Any other data is taken
/// for a block itself.
ByteSpan find_exif_block(ByteSpan file);

/// Reads single values from the EXIF data of a JPEG, PNG, WebP or TIFF file, which must outlive
/// it. Whatever is missing, damaged, or of another type or count reads as absent.
class ExifReader {
public:
    explicit ExifReader(ByteSpan file);

    /// Without its terminator or zero padding.
    std::optional<std::string_view> text(ExifTag tag) const;
    std::optional<std::uint16_t> u16(ExifTag tag) const;
    std::optional<ExifRational> rational(ExifTag tag) const;

private:
    /// The bytes of all of a field's values; empty if it is absent.
    BinaryView values(ExifTag tag, ExifType type, std::size_t value_size) const;

    BinaryView tiff_;
};

}  // namespace talvine::imaging
