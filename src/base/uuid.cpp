/*
 * Converts between sixteen UUID bytes and their text forms. Parsing first reduces each accepted
 * spelling to 32 digits, so that the decoding loop handles a single form. The hyphenated output is
 * the simple one with hyphens inserted at the same offsets that parsing checks.
 */
#include "base/uuid.hpp"

#include <algorithm>
#include <charconv>

#include "base/base64.hpp"
#include "base/unicode.hpp"

namespace talvine {
namespace {

// Positions in the finished 36-character text, in ascending order: `hyphenated` inserts from left
// to right, and each hyphen shifts the later digits to where the next offset expects them.
constexpr std::array<std::size_t, 4> kHyphenOffsets{8, 13, 18, 23};
constexpr std::size_t kSimpleLength = 32;
constexpr std::size_t kHyphenatedLength = kSimpleLength + kHyphenOffsets.size();

std::optional<std::string> without_hyphens(std::string_view text) {
    constexpr std::string_view kUrn = "urn:uuid:";
    if (text.starts_with(kUrn)) {
        text.remove_prefix(kUrn.size());
    } else if (text.starts_with('{') && text.ends_with('}')) {
        text = text.substr(1, text.size() - 2);
    }
    if (text.size() != kHyphenatedLength) return std::nullopt;
    if (!std::ranges::all_of(kHyphenOffsets, [&](std::size_t at) { return text[at] == '-'; })) {
        return std::nullopt;
    }
    std::string digits(text);
    // Also drops a hyphen that stands among the digits; the result is then shorter than 32, which
    // `parse` refuses.
    std::erase(digits, '-');
    return digits;
}

}  // namespace

Uuid Uuid::version_4(const std::array<std::uint8_t, 16>& random) {
    Uuid uuid{random};
    uuid.bytes[6] = (uuid.bytes[6] & 0x0F) | 0x40;  // Version.
    uuid.bytes[8] = (uuid.bytes[8] & 0x3F) | 0x80;  // Variant.
    return uuid;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    const auto digits = text.size() == kSimpleLength ? std::string(text) : without_hyphens(text);
    if (!digits || digits->size() != kSimpleLength) return std::nullopt;
    if (!std::ranges::all_of(*digits, is_ascii_hex_digit)) return std::nullopt;
    Uuid uuid;
    for (std::size_t i = 0; i < uuid.bytes.size(); ++i) {
        const char* pair = digits->data() + 2 * i;
        // The result needs no check, as both characters are known to be hexadecimal digits.
        std::from_chars(pair, pair + 2, uuid.bytes[i], 16);
    }
    return uuid;
}

std::string Uuid::hyphenated() const {
    std::string text = simple();
    for (std::size_t at : kHyphenOffsets) {
        text.insert(at, 1, '-');
    }
    return text;
}

std::string Uuid::simple() const {
    return hex_encode(bytes);
}

}  // namespace talvine
