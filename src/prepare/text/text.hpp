#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/unicode.hpp"
#include "base/utf.hpp"

namespace talvine::prepare {

/// Text under preparation is UTF-16, like the editor's: every offset, length and limit in this
/// library counts UTF-16 units unless its name says otherwise.
using Utf16 = std::u16string;
using Utf16View = std::u16string_view;

inline constexpr std::size_t npos = Utf16View::npos;

/// A half-open range of offsets.
struct TextRange {
    std::size_t start = 0;
    std::size_t end = 0;

    Utf16View in(Utf16View text) const { return text.substr(start, end - start); }
    TextRange shifted(std::size_t offset) const { return {start + offset, end + offset}; }
    bool operator==(const TextRange&) const = default;
};

constexpr bool isWordUnit(char16_t unit) {
    return is_ascii_alphanumeric(unit) || unit == u'_';
}
constexpr bool isBlank(char16_t unit) {
    return unit == u' ' || unit == u'\t';
}
/// The class `\s` of ECMAScript patterns.
constexpr bool isSpace(char16_t unit) {
    return (unit >= 0x09 && unit <= 0x0D) || unit == 0x20 || unit == 0xA0 || unit == 0x1680 ||
           (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029 ||
           unit == 0x202F || unit == 0x205F || unit == 0x3000 || unit == 0xFEFF;
}
constexpr bool isOneOf(char16_t unit, Utf16View units) {
    return units.find(unit) != npos;
}

/// The first units of the tokens that stand in for code and other protected text.
inline constexpr char16_t kHiddenTokenMark = u'\uFDD0';
inline constexpr char16_t kTexSafeTokenMark = u'␠';

/// Whatever takes one character as an argument must refuse these: it would tear a token apart, and
/// lose the text that the token stands for.
constexpr bool isTokenMark(char16_t unit) {
    return unit == kHiddenTokenMark || unit == kTexSafeTokenMark;
}

/// The unit at `index`, or U+0000 outside the text (`index - 1` at the start included).
constexpr char16_t unitAt(Utf16View text, std::size_t index) {
    return index < text.size() ? text[index] : u'\0';
}
constexpr bool startsAt(Utf16View text, std::size_t index, Utf16View prefix) {
    return index <= text.size() && text.substr(index).starts_with(prefix);
}
constexpr bool contains(Utf16View text, Utf16View part) {
    return text.find(part) != npos;
}
constexpr Utf16View slice(Utf16View text, std::size_t start, std::size_t end) {
    return text.substr(start, end - start);
}

/// The first offset at or after `index` whose unit fails `test`.
template <typename Test>
constexpr std::size_t skipWhile(Utf16View text, std::size_t index, Test test) {
    while (index < text.size() && test(text[index])) {
        ++index;
    }
    return index;
}
/// The end of the run of `unit` that starts at `index`.
constexpr std::size_t runEnd(Utf16View text, std::size_t index, char16_t unit) {
    return skipWhile(text, index, [unit](char16_t next) { return next == unit; });
}
/// The offset of the next line feed, or the end of the text.
std::size_t lineEnd(Utf16View text, std::size_t index);
/// Whether an odd number of backslashes stands directly before `index`.
bool isEscaped(Utf16View text, std::size_t index);

Utf16View trimStart(Utf16View text);
Utf16View trimEnd(Utf16View text);
Utf16View trim(Utf16View text);
inline bool isAllSpace(Utf16View text) {
    return trimStart(text).empty();
}

/// The units of the code point at `index`: two for a surrogate pair, else one.
Utf16View codePointAt(Utf16View text, std::size_t index);

std::vector<Utf16View> split(Utf16View text, char16_t separator);
Utf16 replaceAll(Utf16View text, Utf16View from, Utf16View to);
/// Turns CR LF and a lone CR into LF.
Utf16 normalizeNewlines(Utf16View text);
Utf16 decimal(std::size_t number);

template <typename... Parts>
Utf16 concat(const Parts&... parts) {
    Utf16 text;
    ((text += parts), ...);
    return text;
}

template <typename Parts>
Utf16 join(const Parts& parts, Utf16View separator) {
    Utf16 text;
    Utf16View before;
    for (const auto& part : parts) {
        text.append(before).append(part);
        before = separator;
    }
    return text;
}

/// Copies a text from left to right while ranges of it are replaced.
class Rewriter {
public:
    explicit Rewriter(Utf16View source) : source_(source) {}

    /// `start` must not lie before `position()`.
    void replace(std::size_t start, std::size_t end, Utf16View replacement) {
        output_.append(slice(source_, position_, start)).append(replacement);
        position_ = end;
    }
    void copyUpTo(std::size_t end) { replace(end, end, {}); }
    Utf16View output() const { return output_; }
    /// The end of the last replaced range.
    std::size_t position() const { return position_; }
    /// The length of what has been written so far.
    std::size_t written() const { return output_.size(); }
    Utf16 finish() { return std::move(output_.append(source_.substr(position_))); }

private:
    Utf16View source_;
    std::size_t position_ = 0;
    Utf16 output_;
};

}  // namespace talvine::prepare
