/*
 * Writes bytes as base64 or hex and reads base64 back. Both base64 directions shift their input
 * into a bit buffer and take output from the top of its pending bits, 8 in and 6 out or the
 * reverse. Decoding is strict: a text is refused unless encoding its bytes in the same form would
 * give it again.
 */
#include "base/base64.hpp"

#include <array>

namespace talvine {
namespace {

struct Alphabet {
    static constexpr std::uint8_t kInvalid = 0xFF;

    constexpr explicit Alphabet(std::string_view characters) : digits(characters) {
        values.fill(kInvalid);
        for (std::size_t value = 0; value < digits.size(); ++value) {
            values[digits[value]] = static_cast<std::uint8_t>(value);
        }
    }

    std::string_view digits;
    std::array<std::uint8_t, 256> values{};
};

const Alphabet& alphabet_of(Base64 form) {
    static constexpr Alphabet standard(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    static constexpr Alphabet url_safe(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");
    return form == Base64::Standard ? standard : url_safe;
}

}  // namespace

std::string base64_encode(ByteSpan bytes, Base64 form) {
    const std::string_view digits = alphabet_of(form).digits;
    // Rounded up to whole groups of four and filled with '=', so the padding stands already: the
    // byte 0x4D writes T and Q over "====", which leaves "TQ==".
    std::string text((bytes.size() + 2) / 3 * 4, '=');
    char* out = text.data();
    // Bits already written run off the top of the 32, which does no harm, as at most 12 are
    // pending.
    std::uint32_t bits = 0;
    int pending = 0;
    for (std::uint8_t byte : bytes) {
        bits = bits << 8 | byte;
        for (pending += 8; pending >= 6; pending -= 6) {
            *out++ = digits[bits >> (pending - 6) & 63];
        }
    }
    if (pending > 0) *out++ = digits[bits << (6 - pending) & 63];
    if (form == Base64::UrlSafeUnpadded) text.resize(out - text.data());
    return text;
}

std::optional<Bytes> base64_decode(std::string_view text, Base64 form) {
    if (form != Base64::UrlSafeUnpadded) {
        if (text.size() % 4 != 0) return std::nullopt;
        text.remove_suffix(text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0);
    }
    const Alphabet& alphabet = alphabet_of(form);
    Bytes bytes(text.size() * 3 / 4);
    std::uint8_t* out = bytes.data();
    std::uint32_t bits = 0;
    int pending = 0;
    for (std::uint8_t digit : as_bytes(text)) {
        const std::uint8_t value = alphabet.values[digit];
        if (value == Alphabet::kInvalid) return std::nullopt;
        bits = bits << 6 | value;
        pending += 6;
        if (pending >= 8) {
            pending -= 8;
            *out++ = static_cast<std::uint8_t>(bits >> pending);
        }
    }
    // 6 bits left mean a lone last digit, which holds no whole byte. Other bits left over must be
    // 0: "TQ" leaves 0000 and is read, "TR" leaves 0001 and is refused.
    if (pending == 6 || (bits & ((1u << pending) - 1)) != 0) return std::nullopt;
    return bytes;
}

std::string hex_encode(ByteSpan bytes) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

}  // namespace talvine
