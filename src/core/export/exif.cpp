/*
 * Builds a small EXIF block and a matching line of text from a photo's own camera data and the
 * user's settings. `write_exif` walks a fixed table of fields, asks the photo first and the
 * settings second, and collects the results as `Field` values. `block_bytes` then splits these
 * into a main and a linked directory, and `directory_bytes` lays out each one. Offsets count from
 * the start of the block, so a directory has to be told where it will begin.
 */
#include "core/export/exif.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include <fmt/format.h>

#include "base/little_endian.hpp"
#include "core/imaging/exif_reader.hpp"

namespace talvine::exporting {
namespace {

using imaging::ExifDirectory;
using imaging::ExifRational;
using imaging::ExifReader;
using imaging::ExifTag;
using imaging::ExifType;

constexpr ExifTag kImageDescription{ExifDirectory::Tiff, 270};
constexpr ExifTag kSoftware{ExifDirectory::Tiff, 305};

constexpr std::array<std::uint8_t, 8> kTiffHeader{'I', 'I', 42, 0, 8, 0, 0, 0};

/// A value as the block stores it, and as the summary shows it.
struct Value {
    ExifType type;
    // Counts units of `type`, not bytes: a number or a ratio is 1, whereas text counts each
    // character and its terminator.
    std::uint32_t count = 1;
    Bytes data;
    std::string display;
};

Value text_value(std::string_view text) {
    Bytes data = to_bytes(text);
    // EXIF text ends in a zero byte that belongs to its count: "abc" is stored as 4 bytes with
    // count 4, but displayed without the zero.
    data.push_back(0);
    return {ExifType::Ascii, static_cast<std::uint32_t>(data.size()), data, std::string(text)};
}

// The width of `Integer` decides how many bytes are stored, so it must agree with `type`: a
// `std::uint16_t` for `U16`, a `std::uint32_t` for `U32`.
template <class Integer>
Value integer_value(ExifType type, Integer number) {
    Value value{.type = type, .display = std::to_string(number)};
    little_endian::append(value.data, number);
    return value;
}

Value rational_value(ExifRational ratio) {
    Value value{.type = ExifType::Rational,
                .display = fmt::format("{}/{}", ratio.numerator, ratio.denominator)};
    little_endian::append(value.data, ratio.numerator);
    little_endian::append(value.data, ratio.denominator);
    return value;
}

struct Field {
    ExifTag tag;
    Value value;
};

/// A field that is carried over from the photo, or else taken from the settings.
struct CameraField {
    std::string_view name;
    ExifTag tag;
    ExifType type;
    // At most one of the two settings is set in the table. Where both are null, the field can come
    // only from the photo.
    std::optional<std::string> CameraInput::*text_setting = nullptr;
    std::optional<std::uint16_t> CameraInput::*number_setting = nullptr;
};

// This order is the order of the fields in the summary. The block does not depend on it, because
// `directory_bytes` sorts by tag.
constexpr std::array<CameraField, 7> kCameraFields{{
    {"Make", {ExifDirectory::Tiff, 271}, ExifType::Ascii, &CameraInput::camera_make},
    {"Model", {ExifDirectory::Tiff, 272}, ExifType::Ascii, &CameraInput::camera_model},
    {"LensModel", {ExifDirectory::Exif, 42036}, ExifType::Ascii, &CameraInput::camera_lens},
    {"ISO", {ExifDirectory::Exif, 34855}, ExifType::U16, nullptr, &CameraInput::camera_iso},
    {"FocalLength", {ExifDirectory::Exif, 37386}, ExifType::Rational},
    {"FNumber", {ExifDirectory::Exif, 33437}, ExifType::Rational},
    {"ExposureTime", {ExifDirectory::Exif, 33434}, ExifType::Rational},
}};

// Unusable values count as missing, so that a setting can take their place: text that
// `is_camera_text` refuses, a zero number, or a ratio with a zero on either side.
std::optional<Value> from_photo(const CameraField& field, const ExifReader& photo) {
    if (field.type == ExifType::Ascii) {
        const auto text = photo.text(field.tag);
        if (text && is_camera_text(*text)) return text_value(*text);
    } else if (field.type == ExifType::U16) {
        const auto number = photo.u16(field.tag);
        // An empty optional compares less than any number, so this one test covers both a missing
        // value and a zero.
        if (number > 0) return integer_value(field.type, *number);
    } else {
        const auto ratio = photo.rational(field.tag);
        if (ratio && ratio->numerator != 0 && ratio->denominator != 0)
            return rational_value(*ratio);
    }
    return std::nullopt;
}

// The settings are used as they are, since `write_exif` has validated them before it gets here.
std::optional<Value> from_settings(const CameraField& field, const CameraInput& camera) {
    if (field.text_setting && camera.*field.text_setting)
        return text_value(*(camera.*field.text_setting));
    if (field.number_setting && camera.*field.number_setting) {
        return integer_value(field.type, *(camera.*field.number_setting));
    }
    return std::nullopt;
}

/// A directory that starts at `offset` of the block, followed by the values too long for it.
Bytes directory_bytes(std::vector<Field> fields, std::size_t offset) {
    // TIFF wants the entries of a directory in ascending tag order. The vector is a copy, so the
    // caller's order survives, which `block_bytes` relies on.
    std::ranges::sort(fields, {}, [](const Field& field) { return field.tag.number; });
    constexpr std::size_t kCountAndLinkSize = 6;
    // Long values start after the entry count (2 bytes), the entries and the link to a next
    // directory (4 bytes). With 12-byte entries, two fields at offset 8 put them at 8 + 6 + 24 =
    // 38.
    const std::size_t values_offset =
        offset + kCountAndLinkSize + fields.size() * imaging::kExifEntrySize;
    Bytes directory;
    Bytes values;
    little_endian::append(directory, static_cast<std::uint16_t>(fields.size()));
    for (auto& [tag, value] : fields) {
        little_endian::append(directory, tag.number);
        little_endian::append(directory, static_cast<std::uint16_t>(value.type));
        little_endian::append(directory, value.count);
        // A short value sits in the entry itself, filled up with zeros at its end. `count` still
        // gives its real length.
        if (value.data.size() <= imaging::kExifInlineSize) {
            value.data.resize(imaging::kExifInlineSize);
            append(directory, value.data);
        } else {
            little_endian::append(directory,
                                  static_cast<std::uint32_t>(values_offset + values.size()));
            append(values, value.data);
            if (values.size() % 2 != 0) values.push_back(0);  // Offsets must be even.
        }
    }
    little_endian::append(directory, std::uint32_t{0});  // No thumbnail directory follows.
    append(directory, values);
    return directory;
}

Bytes block_bytes(const std::vector<Field>& fields) {
    std::vector<Field> main;
    std::vector<Field> linked;
    for (const Field& field : fields) {
        (field.tag.directory == ExifDirectory::Tiff ? main : linked).push_back(field);
    }
    if (!linked.empty()) {
        // The link points just past the main directory, whose size it adds to.
        main.push_back(
            {imaging::kExifDirectoryLink, integer_value(ExifType::U32, std::uint32_t{0})});
        // Measures the main directory with a zero link in place. The real link is just as wide, so
        // filling it in does not move anything. The link is still the last element of `main`,
        // because only a copy was sorted.
        const std::size_t end =
            kTiffHeader.size() + directory_bytes(main, kTiffHeader.size()).size();
        main.back().value = integer_value(ExifType::U32, static_cast<std::uint32_t>(end));
    }
    Bytes block(kTiffHeader.begin(), kTiffHeader.end());
    append(block, directory_bytes(main, block.size()));
    // The block now ends exactly at the offset stored in the link. Anything inserted between the
    // two directories would make the link point to the wrong place.
    if (!linked.empty()) append(block, directory_bytes(linked, block.size()));
    return block;
}

}  // namespace

Result<ExifResult> write_exif(ByteSpan source, const CameraInput& camera) {
    TRY(validate_camera(camera));
    const ExifReader photo(source);
    std::vector<Field> fields;
    std::vector<std::string> log;
    std::vector<std::string_view> user_supplied;
    for (const CameraField& field : kCameraFields) {
        std::optional<Value> value = from_photo(field, photo);
        // The photo wins over the settings. A field is named as user supplied only when its value
        // really came from there, even if the user also set others.
        if (!value) {
            value = from_settings(field, camera);
            if (!value) continue;
            user_supplied.push_back(field.name);
        }
        log.push_back(fmt::format("{}={}", field.name, value->display));
        fields.push_back({field.tag, std::move(*value)});
    }
    // This has to come before the software and description fields are added, or a block would be
    // written even when nothing is known of the camera.
    if (fields.empty()) return ExifResult{};

    std::string description = "Paper background camera information.";
    if (!user_supplied.empty())
        description += fmt::format(" User supplied: {}.", fmt::join(user_supplied, ", "));
    fields.push_back({kSoftware, text_value("Talvine")});
    fields.push_back({kImageDescription, text_value(description)});
    // With only an ISO of 200 from the settings, the summary reads "Paper background camera
    // information. User supplied: ISO. ISO=200".
    return ExifResult{block_bytes(fields), fmt::format("{} {}", description, fmt::join(log, ", "))};
}

}  // namespace talvine::exporting
