/*
 * Turns parsed text into short strings, so that a test can compare a whole item tree with one
 * literal. outline walks the items in order and calls itself for their child lists, and parsed
 * runs it on what the parser makes of a source text. The other helpers build inputs, and Case
 * pairs an input with its expected string.
 */
#pragma once

#include <string>
#include <string_view>

#include "base/utf.hpp"
#include "core/text/item.hpp"
#include "core/text/parse.hpp"

namespace talvine::test {

/// An item tree on one line: characters as they are, anything else as `<kind list|list>`.
inline std::string outline(text::ItemSpan items) {
    using namespace text;
    std::string result;
    for (const TextItem& item : items) {
        if (item.is<Char, Newline>()) {
            // An item without a character value is written as a line feed.
            append_utf8(result, item.character().value_or(U'\n'));
            continue;
        }
        // The kinds are tried in turn and "<right" is the fallback, so a kind missing from this
        // chain would be printed under that name.
        result += item.is<Fraction>()    ? "<frac"
                  : item.is<Radical>()   ? "<root"
                  : item.is<Scripts>()   ? "<scripts"
                  : item.is<Accent>()    ? "<accent"
                  : item.is<Arrow>()     ? "<arrow"
                  : item.is<Box>()       ? "<box"
                  : item.is<Stack>()     ? "<stack"
                  : item.is<Table>()     ? "<table"
                  : item.is<Circuit>()   ? "<circuit"
                  : item.is<Image>()     ? "<image " + item.as<Image>()->source
                  : item.is<PageBreak>() ? "<page"
                                         : "<right";
        // The first list follows a space and later ones a bar: two lists holding a and b give "
        // a|b", and an item without lists closes at once, as in "<page>".
        char separator = ' ';
        for (const ItemList* list : item.child_lists()) {
            result += std::exchange(separator, '|') + outline(*list);
        }
        result += '>';
    }
    return result;
}

inline std::string parsed(std::string_view source) {
    return outline(text::parse_with_literals(source));
}

inline std::string repeated(std::string_view piece, std::size_t count) {
    std::string result;
    for (std::size_t i = 0; i < count; ++i) {
        result += piece;
    }
    return result;
}

// Puts the content between two pairs of invisible characters that differ only in their second one.
// The content goes in unchanged.
inline std::string literal_span(std::string_view content) {
    return "\u2063\u2060" + std::string(content) + "\u2063\u2064";
}

/// A source text and what is expected of it.
struct Case {
    std::string source;
    std::string expected;
};

}  // namespace talvine::test
