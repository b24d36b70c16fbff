#include "base/text_decoding.hpp"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <limits>
#include <optional>

#include "base/unicode.hpp"
#include "base/utf.hpp"

namespace talvine {
namespace {

constexpr std::uint32_t kLatinCodePage = 1252;
constexpr unsigned char kFirstNonAscii = 0x80;
/// A Chinese text in GB18030 has few pairs whose second byte is ASCII, well under one in four;
/// Big5 read as GB18030 has some two in five, Latin-1 nearly all.
constexpr std::size_t kPairsBeyondAsciiForEachWithin = 3;

enum class ByteOrder { Big, Little };

struct ByteOrderMark {
    std::string_view bytes;
    std::size_t unit_width;
    ByteOrder order;
};

/// UTF-32 first: its little-endian mark begins with that of UTF-16.
constexpr ByteOrderMark kByteOrderMarks[] = {
    {std::string_view("\0\0\xFE\xFF", 4), 4, ByteOrder::Big},
    {std::string_view("\xFF\xFE\0\0", 4), 4, ByteOrder::Little},
    {"\xFE\xFF", 2, ByteOrder::Big},
    {"\xFF\xFE", 2, ByteOrder::Little},
};

struct ConverterDeleter {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPointer = std::unique_ptr<UConverter, ConverterDeleter>;

ConverterPointer open_converter(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    ConverterPointer converter(ucnv_open(name.c_str(), &status));
    if (U_FAILURE(status)) return nullptr;
    return converter;
}

/// ICU knows the Windows code pages under one of these names.
ConverterPointer open_code_page(std::uint32_t code_page) {
    for (const std::string_view prefix : {"windows-", "cp", "ibm-"}) {
        if (auto converter = open_converter(std::string(prefix) + std::to_string(code_page)))
            return converter;
    }
    return nullptr;
}

/// The bytes through `converter`, or nothing when it stops at a fault or cannot take them.
std::optional<std::u16string> convert(UConverter* converter, std::string_view bytes) {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 2)) {
        return std::nullopt;
    }
    const auto length = static_cast<int32_t>(bytes.size());
    // A byte gives at most two units in the code pages that files use; a larger need is asked
    // for again.
    std::u16string units(bytes.size() * 2 + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t written = ucnv_toUChars(converter, units.data(), static_cast<int32_t>(units.size()),
                                    bytes.data(), length, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        units.assign(static_cast<std::size_t>(written) + 1, u'\0');
        status = U_ZERO_ERROR;
        written = ucnv_toUChars(converter, units.data(), static_cast<int32_t>(units.size()),
                                bytes.data(), length, &status);
    }
    if (U_FAILURE(status)) return std::nullopt;
    units.resize(static_cast<std::size_t>(written));
    return units;
}

/// The text when every byte of it reads as GB18030.
std::optional<std::string> strict_gb18030(std::string_view bytes) {
    const ConverterPointer converter = open_converter("GB18030");
    if (!converter) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
    if (U_FAILURE(status)) return std::nullopt;
    const auto units = convert(converter.get(), bytes);
    if (!units) return std::nullopt;
    return to_utf8(*units);
}

std::uint32_t read_unit(std::string_view bytes, std::size_t at, std::size_t width,
                        ByteOrder order) {
    std::uint32_t unit = 0;
    for (std::size_t index = 0; index < width; ++index) {
        const std::size_t from = order == ByteOrder::Big ? index : width - 1 - index;
        unit = (unit << 8U) | static_cast<unsigned char>(bytes[at + from]);
    }
    return unit;
}

/// The text of UTF-16 or UTF-32 units; a last unit cut short reads as U+FFFD.
template <typename Unit>
std::string decode_units(std::string_view bytes, ByteOrder order) {
    constexpr std::size_t kWidth = sizeof(Unit);
    std::basic_string<Unit> units;
    units.reserve(bytes.size() / kWidth);
    for (std::size_t at = 0; at + kWidth <= bytes.size(); at += kWidth)
        units.push_back(static_cast<Unit>(read_unit(bytes, at, kWidth, order)));
    std::string text = to_utf8(std::basic_string_view<Unit>(units));
    if (bytes.size() % kWidth != 0) append_utf8(text, kReplacementCharacter);
    return text;
}

/// Whether more sequences of several bytes are well formed than not: UTF-8 with a damaged byte
/// or two. In a text of another encoding almost every byte beyond ASCII breaks a sequence.
bool is_mostly_utf8(std::string_view bytes) {
    std::size_t well_formed = 0;
    std::size_t malformed = 0;
    for (std::size_t offset = 0; offset < bytes.size();) {
        const Decoded decoded = decode_at(bytes, offset);
        if (decoded.code_point == kReplacementCharacter &&
            bytes.substr(offset, decoded.length) != "\uFFFD") {
            ++malformed;
        } else if (decoded.length > 1) {
            ++well_formed;
        }
        offset += decoded.length;
    }
    return well_formed > malformed;
}

/// Whether bytes that read as GB18030 are a Chinese text rather than one of Latin-1 or Big5,
/// which often read so too: the common characters of GB18030 take two bytes beyond ASCII, where
/// a letter of Latin-1 read as the first byte of a pair takes the ASCII letter after it along.
bool reads_as_gb18030_text(std::string_view bytes) {
    std::size_t beyond = 0;
    std::size_t within = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        if (lead < kFirstNonAscii || at + 1 == bytes.size()) {
            ++at;
            continue;
        }
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        if (is_ascii_digit(second)) {
            // A character of four bytes, beyond the common ones.
            at += 4;
            continue;
        }
        ++(second >= kFirstNonAscii ? beyond : within);
        at += 2;
    }
    return beyond > kPairsBeyondAsciiForEachWithin * within;
}

std::string decode_unmarked(std::string_view bytes) {
    if (is_valid_utf8(bytes) || is_mostly_utf8(bytes)) return to_valid_utf8(bytes);
    if (auto text = strict_gb18030(bytes); text && reads_as_gb18030_text(bytes))
        return std::move(*text);
    return to_valid_utf8(bytes);
}

std::string decode_marked_or_not(std::string_view bytes) {
    for (const auto& [mark, width, order] : kByteOrderMarks) {
        if (!bytes.starts_with(mark)) continue;
        const std::string_view units = bytes.substr(mark.size());
        return width == sizeof(char32_t) ? decode_units<char32_t>(units, order)
                                         : decode_units<char16_t>(units, order);
    }
    return decode_unmarked(bytes);
}

}  // namespace

std::string decode_text_file(std::string_view bytes) {
    std::string text = decode_marked_or_not(bytes);
    std::erase(text, '\0');
    return text;
}

struct CodePageDecoder::Converter {
    std::uint32_t code_page = 0;
    ConverterPointer converter;
};

CodePageDecoder::CodePageDecoder() : converter_(std::make_unique<Converter>()) {}

CodePageDecoder::~CodePageDecoder() = default;

void CodePageDecoder::append(std::string_view bytes, std::uint32_t code_page, std::string& text) {
    if (bytes.empty()) return;
    if (!converter_->converter || converter_->code_page != code_page) {
        converter_->converter = open_code_page(code_page);
        if (!converter_->converter) converter_->converter = open_code_page(kLatinCodePage);
        converter_->code_page = code_page;
    }
    const auto units =
        converter_->converter ? convert(converter_->converter.get(), bytes) : std::nullopt;
    text += units ? to_utf8(*units) : to_valid_utf8(bytes);
}

}  // namespace talvine
