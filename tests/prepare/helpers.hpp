/*
 * Gives the preparation tests tables of sources and expected results, builders for long or marked
 * input, and a check that the engine can read a prepared text. A test passes its conversion to
 * expectRewrites, which turns the UTF-8 source into UTF-16 for it; expectUnchanged goes the same
 * way with the source as its own result.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/text/parse.hpp"
#include "prepare/text/text.hpp"

namespace talvine::prepare {

struct Rewrite {
    std::string source;
    std::string expected;
};

/// Compares in UTF-8, which a failure prints legibly.
inline void expectRewrites(const std::function<Utf16(Utf16View)>& rewrite,
                           std::initializer_list<Rewrite> cases) {
    for (const auto& [source, expected] : cases) {
        EXPECT_EQ(to_utf8(rewrite(to_utf16(source))), expected) << source;
    }
}

inline void expectUnchanged(const std::function<Utf16(Utf16View)>& rewrite,
                            std::initializer_list<std::string> sources) {
    for (const std::string& source : sources) {
        expectRewrites(rewrite, {{source, source}});
    }
}

inline std::string repeated(std::string_view piece, std::size_t count) {
    return to_utf8(join(std::vector(count, to_utf16(piece)), u""));
}

/// The literal span of some code.
inline std::string literal(const std::string& code) {
    // The code goes in as it stands, so a caller has to double a U+2063 inside it.
    return "\u2063\u2060" + code + "\u2063\u2064";
}

/// Whether the engine left a marker as plain characters, here or inside a table or box.
inline bool hasRefusedMarker(const text::ItemList& items) {
    // Boxes and table cells hold item lists of their own, so the search calls itself for them.
    return std::ranges::any_of(items, [](const text::TextItem& item) {
        if (const auto* box = item.as<text::Box>()) return hasRefusedMarker(box->body);
        if (const auto* table = item.as<text::Table>()) {
            return std::ranges::any_of(table->rows, [](const auto& row) {
                return std::ranges::any_of(row, hasRefusedMarker);
            });
        }
        // A marker that was read leaves no ⟦ behind as a character.
        return item.character() == U'⟦';
    });
}

inline bool engineReadsMarkers(Utf16View prepared) {
    return !hasRefusedMarker(text::parse_with_literals(to_utf8(prepared)));
}

}  // namespace talvine::prepare
