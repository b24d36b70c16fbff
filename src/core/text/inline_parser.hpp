#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/text/brackets.hpp"
#include "core/text/item.hpp"
#include "core/text/parse.hpp"

namespace talvine::text {

/// Groups nested deeper than this stay plain characters.
inline constexpr int kMaxGroupDepth = 24;

/// How deep in a line a parse is, and in which mode.
struct Scope {
    int depth = 0;
    ParseMode mode = ParseMode::ScriptsInDenominator;

    Scope nested() const { return {depth + 1, mode}; }
};

/// The combining marks that the notation reads as accents, after a character or after a group
/// in parentheses.
inline constexpr std::u32string_view kAccentMarks =
    U"\u0300\u0301\u0302\u0303\u0304\u0305\u0306\u0307\u0308\u030C\u0332\u20D7";

/// Parses one line, or the content of one group. What no rule takes stays `Char` items.
ItemList parse_inline(std::u32string_view text, Scope scope);

/// Appends one `Char` item per code point.
void push_char_items(ItemList& items, std::u32string_view text);

/// The same, but a line feed becomes a `Newline` item.
void push_text_items(ItemList& items, std::u32string_view text);

/// The text of one `parse_inline` call, as its rules see it. Positions count code points.
class Line {
public:
    Line(std::u32string_view text, Scope scope) : text_(text), brackets_(text), scope_(scope) {}

    std::u32string_view text() const { return text_; }
    std::size_t size() const { return text_.size(); }
    Scope scope() const { return scope_; }

    /// The character at a position; U+0000, which no rule takes, past the end.
    char32_t operator[](std::size_t position) const {
        return position < text_.size() ? text_[position] : U'\0';
    }

    std::u32string_view slice(std::size_t start, std::size_t end) const {
        return text_.substr(start, end - start);
    }

    /// The closer that matches the character at `position`, if that is one of `openers`.
    std::optional<std::size_t> closer(std::size_t position, std::u32string_view openers) const;

    /// The closer of a script group, `^{…}`, `_(…)` and the like, whose sign is at `position`.
    std::optional<std::size_t> script_group_closer(std::size_t position) const;

    /// The end of the run of characters from `position` on that satisfy `belongs`.
    template <typename Predicate>
    std::size_t run_end(std::size_t position, Predicate belongs) const {
        while (position < text_.size() && belongs(text_[position])) {
            ++position;
        }
        return position;
    }

    /// Parses a stretch of the line one level deeper.
    ItemList parse_group(std::size_t start, std::size_t end) const {
        return parse_inline(slice(start, end), scope_.nested());
    }

private:
    std::u32string_view text_;
    BracketTable brackets_;
    Scope scope_;
};

}  // namespace talvine::text
