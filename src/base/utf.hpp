#pragma once

// Conversions between the three units of text: UTF-8 bytes, code points and UTF-16 units.
// Malformed input never fails: each bad sequence or lone surrogate reads as U+FFFD.

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace talvine {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

/// A code point and the number of units that encoded it.
struct Decoded {
    char32_t code_point;
    std::size_t length;
};

/// What `decode_at` reads where a byte beyond ASCII starts a sequence.
Decoded decode_sequence_at(std::string_view text, std::size_t offset);

/// The code point that starts at `offset`, which must be inside `text`.
inline Decoded decode_at(std::string_view text, std::size_t offset) {
    constexpr unsigned char kFirstNonAscii = 0x80;
    const auto lead = static_cast<unsigned char>(text.data()[offset]);
    return lead < kFirstNonAscii ? Decoded{lead, 1} : decode_sequence_at(text, offset);
}
Decoded decode_at(std::u16string_view text, std::size_t offset);
/// The code point that ends at `offset`, which must be above 0.
Decoded decode_before(std::string_view text, std::size_t offset);

/// The code point that starts at `offset`, which is moved past it.
inline char32_t next_code_point(std::string_view text, std::size_t& offset) {
    const Decoded decoded = decode_at(text, offset);
    offset += decoded.length;
    return decoded.code_point;
}

bool is_valid_utf8(std::string_view text);
/// The text with every malformed sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

void append_utf8(std::string& text, char32_t code_point);
void append_utf16(std::u16string& text, char32_t code_point);

std::string to_utf8(char32_t code_point);
std::string to_utf8(std::u16string_view text);
std::string to_utf8(std::u32string_view text);
std::u16string to_utf16(std::string_view text);
std::u16string to_utf16(std::u32string_view text);
std::u32string to_utf32(std::string_view text);
std::u32string to_utf32(std::u16string_view text);

constexpr std::size_t utf16_length(char32_t c) {
    return c < 0x10000 ? 1 : 2;
}

std::size_t utf16_length(std::string_view text);
std::size_t count_code_points(std::string_view text);

/// The first `count` code points, or the whole text when it is shorter.
std::string_view take_code_points(std::string_view text, std::size_t count);
/// What follows the first `count` code points.
std::string_view skip_code_points(std::string_view text, std::size_t count);

/// The code points of a UTF-8 text, as a range: `for (char32_t c : CodePoints(text))`.
class CodePoints {
public:
    class Iterator {
    public:
        using value_type = char32_t;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        explicit Iterator(std::string_view text) : rest_(text) { decode(); }

        char32_t operator*() const { return current_.code_point; }
        Iterator& operator++() {
            rest_.remove_prefix(current_.length);
            decode();
            return *this;
        }
        Iterator operator++(int) {
            const Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return rest_.size() == other.rest_.size(); }

    private:
        void decode() {
            if (!rest_.empty()) current_ = decode_at(rest_, 0);
        }

        std::string_view rest_;
        Decoded current_{};
    };

    explicit CodePoints(std::string_view text) : text_(text) {}
    Iterator begin() const { return Iterator(text_); }
    Iterator end() const { return {}; }

private:
    std::string_view text_;
};

}  // namespace talvine
