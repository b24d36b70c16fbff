#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/text/item.hpp"

namespace talvine::text {

/// A stretch of a text in UTF-8 bytes.
struct ByteRange {
    std::size_t start = 0;
    std::size_t end = 0;

    std::string_view in(std::string_view text) const { return text.substr(start, end - start); }
    bool operator==(const ByteRange&) const = default;
};

/// A written character and where it stands in the source text, in UTF-16 units.
struct CharRange {
    char32_t code = 0;
    std::uint32_t start = 0;
    std::uint32_t end = 0;

    bool operator==(const CharRange&) const = default;
};

/// The range of every code point of a text.
std::vector<CharRange> utf16_char_ranges(std::string_view text);

/// A literal span is written exactly as typed: no notation is read in it and no spacing rule
/// touches it. Its markers are invisible; inside, U+2063 is doubled.
namespace literal {

inline constexpr std::string_view kOpener = "\u2063\u2060";
inline constexpr std::string_view kCloser = "\u2063\u2064";

/// The first well-formed span at or after the byte offset `from`, markers included.
std::optional<ByteRange> next_literal_span(std::string_view text, std::size_t from);

/// Placeholder to span, markers included. The spans point into the text that was protected.
using SpanMap = std::unordered_map<char32_t, std::string_view>;

/// A text in which each span is one private-use character, which no rule reacts to.
struct ProtectedText {
    std::string text;
    SpanMap spans;
};

/// Nothing when the text has no span, or more spans than there are free placeholders.
std::optional<ProtectedText> protect_literals(std::string_view text);

/// Replaces each placeholder in an item tree by the characters of its span.
ItemList restore_literals(ItemList items, const SpanMap& spans);

/// Replaces each placeholder in a text by its span, markers included.
std::string restore_marked_text(std::string_view text, const SpanMap& spans);

/// The ranges of the written characters, which excludes markers; nothing without a span.
std::optional<std::vector<CharRange>> literal_ranges(std::string_view text);

/// The data URIs of the text's inline pictures, except those inside literal spans.
std::vector<ByteRange> find_inline_spans(std::string_view text);

}  // namespace literal
}  // namespace talvine::text
