/*
 * Turns a line, or the content of a group, into a list of items by trying a fixed sequence of
 * rules at one moving position. The first rule that takes the text there appends its items and
 * moves the position on; when none does, one character is kept as it is. Groups come back into
 * `parse_inline` through `Line::parse_group`, one level deeper each time, so the depth in `Scope`
 * bounds the recursion. Accents and scripts also look back at the last item already produced,
 * which makes the order of appending matter.
 */
#include "core/text/inline_parser.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "base/lookup.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/text/construct.hpp"
#include "core/text/math.hpp"
#include "core/text/script_char.hpp"
#include "core/text/table.hpp"
#include "core/text/verbatim.hpp"

namespace talvine::text {
namespace {

/// Each mark nests its base one level deeper, and the tree is walked and freed recursively.
constexpr int kMaxAccentDepth = 64;

// Follows the chain of accents that have an accent as their sole base item. A plain character
// gives depth 0 and is accepted; an item already under 64 marks is refused, and `accent` then
// leaves the next mark to the later rules.
bool accepts_accent(const TextItem& item) {
    const Accent* accent = item.as<Accent>();
    int depth = 0;
    for (; accent && depth < kMaxAccentDepth; ++depth) {
        accent = accent->base.size() == 1 ? accent->base.front().as<Accent>() : nullptr;
    }
    return depth < kMaxAccentDepth;
}

bool has_non_base64_char(std::u32string_view text) {
    return std::ranges::any_of(
        text, [](char32_t c) { return !is_ascii_alphanumeric(c) && !is_among(c, U"+/= \t"); });
}

// Tells a picture from ordinary text written like one. A data URI is judged by its beginning
// alone, anything else by its characters; an empty source has no wrong character and so passes.
// Nothing is decoded here.
bool is_image_source(std::u32string_view source) {
    return source.starts_with(U"data:image/") || !has_non_base64_char(source);
}

/// Finds the next occurrence of a character from positions that never decrease, in linear time.
class ForwardSearch {
public:
    ForwardSearch(std::u32string_view text, char32_t wanted) : text_(text), wanted_(wanted) {}

    /// The text's length when there is none.
    std::size_t from(std::size_t position) {
        // A hit at or after `position` is still the first one, because positions do not go back. A
        // miss is stored as the text's length, so it is not searched for again either.
        if (!found_ || *found_ < position) {
            found_ = std::min(text_.find(wanted_, position), text_.size());
        }
        return *found_;
    }

private:
    std::u32string_view text_;
    char32_t wanted_;
    std::optional<std::size_t> found_;
};

/// Each rule either appends items, moves `at_` past what it read and returns true, or does nothing.
class InlineParser {
public:
    InlineParser(std::u32string_view text, Scope scope)
        : line_(text, scope), alt_end_(text, U']'), source_end_(text, U')') {
        // One entry per code point plus one for the end, in rising order, so that `position_of`
        // can search them and the end of the line has an offset too.
        byte_offsets_.reserve(text.size() + 1);
        for (const char32_t c : text) {
            byte_offsets_.push_back(utf8_.size());
            append_utf8(utf8_, c);
        }
        byte_offsets_.push_back(utf8_.size());
    }

    ItemList parse() && {
        // `LiteralWords` works on bytes while the bracket table counts code points, so the
        // callback converts before it looks for a closer.
        LiteralWords words(utf8_, [this](std::size_t offset) {
            return line_.closer(position_of(offset), U"{(").has_value();
        });
        while (at_ < line_.size()) {
            // The order decides who wins, as `||` stops at the first rule that succeeds. Code
            // spans and literal words come first so that signs inside them are kept as characters
            // before a notation rule can read them.
            const bool taken = code_span() || literal_word(words) || marker() || image() ||
                               accept(math::parse_radical(line_, at_)) || vulgar_fraction() ||
                               accent() || scripts() || accept(math::parse_fraction(line_, at_));
            if (!taken) keep_until(at_ + 1);
        }
        // A member is not moved from implicitly; without `std::move` the whole list would be
        // copied.
        return std::move(items_);
    }

private:
    // The inverse of `byte_offsets_`, by binary search. For "aΔb" the offsets are 0, 1, 3, 4, so
    // byte 3 gives position 2; an offset inside a character gives the position after it.
    std::size_t position_of(std::size_t byte_offset) const {
        return static_cast<std::size_t>(std::ranges::lower_bound(byte_offsets_, byte_offset) -
                                        byte_offsets_.begin());
    }

    // Returns true in every case, so that a rule can end in `condition && keep_until(...)`. `end`
    // has to lie past `at_`, or the loop in `parse` would not advance.
    bool keep_until(std::size_t end) {
        push_char_items(items_, line_.slice(at_, end));
        at_ = end;
        return true;
    }

    bool emit(TextItem item, std::size_t end) {
        items_.push_back(std::move(item));
        at_ = end;
        return true;
    }

    bool accept(std::optional<math::Parsed> parsed) {
        return parsed && emit(std::move(parsed->item), parsed->end);
    }

    bool code_span() { return line_[at_] == U'`' && keep_until(code_span_end(line_.text(), at_)); }

    // A word may begin at the start of the text or after a character that `precedes_word` accepts.
    // Each group has its own parser, so the start of a group counts as a start too.
    bool literal_word(LiteralWords& words) {
        if (at_ > 0 && !precedes_word(line_[at_ - 1])) return false;
        const std::string_view word = words.at(byte_offsets_[at_]);
        return !word.empty() && keep_until(position_of(byte_offsets_[at_] + word.size()));
    }

    bool marker() {
        if (line_[at_] != kMarkerOpen) return false;
        const auto close = line_.closer(at_, U"⟦");
        const std::u32string_view content = line_.slice(at_ + 1, close.value_or(line_.size()));
        const auto directive = parse_directive(content);
        // Without a closer, a known prefix makes the rest of the line plain, so that a
        // half-written `⟦arrow: ->` is not read as other notation. Any other unclosed marker is
        // left to the later rules.
        if (!close) return directive && keep_until(line_.size());

        std::optional<TextItem> item;
        if (directive) {
            item = parse_construct(*directive, line_.scope());
        } else if (auto table = parse_table(content, line_.scope())) {
            item = std::move(*table);
        }
        // A closed marker whose content is malformed is kept whole, brackets included, rather than
        // parsed piece by piece.
        return item ? emit(std::move(*item), *close + 1) : keep_until(*close + 1);
    }

    // In `![a](QUJD)` the `]` is at 3, the source runs from 5 to 9 and parsing goes on at 10. The
    // alternative text ends at the first `]`, with no matching of brackets. If there is no `]`,
    // the lookup past the end yields U+0000 and the rule declines.
    bool image() {
        if (line_[at_] != U'!' || line_[at_ + 1] != U'[') return false;
        const std::size_t alt_end = alt_end_.from(at_ + 2);
        if (line_[alt_end + 1] != U'(' || alt_end == refused_alt_end_) return false;
        const std::size_t source_end = source_end_.from(alt_end + 2);
        const std::u32string_view source = line_.slice(alt_end + 2, source_end);
        if (source_end == line_.size() || !is_image_source(source)) {
            refused_alt_end_ = alt_end;
            return false;
        }
        return emit(Image{to_utf8(line_.slice(at_ + 2, alt_end)), to_utf8(source)}, source_end + 1);
    }

    bool vulgar_fraction() {
        auto fraction = math::vulgar_fraction(line_[at_]);
        return fraction && emit(std::move(*fraction), at_ + 1);
    }

    // Handles a mark after a parenthesised group, whose parentheses are dropped, and a mark after
    // a single item. In `(ab)` plus a mark, the closer is at 3, the mark at 4, and parsing goes on
    // at 5.
    bool accent() {
        const auto close = line_.closer(at_, U"(");
        if (close && is_among(line_[*close + 1], kAccentMarks)) {
            return emit(Accent{line_.parse_group(at_ + 1, *close), line_[*close + 1]}, *close + 2);
        }
        if (!is_among(line_[at_], kAccentMarks) || items_.empty() ||
            !accepts_accent(items_.back())) {
            return false;
        }
        // The base was already appended as an item of its own, so it is taken back out of the list
        // and wrapped.
        Accent marked{{}, line_[at_]};
        marked.base.push_back(std::move(items_.back()));
        items_.pop_back();
        return emit(std::move(marked), at_ + 1);
    }

    bool scripts() {
        if (const auto close = line_.script_group_closer(at_)) {
            // Skips the sign and its bracket: in `x^{10}` the sign is at 1, the content runs from
            // 3 to 5, and parsing goes on at 6.
            return attach(line_.parse_group(at_ + 2, *close), line_[at_] == U'^', *close + 1);
        }
        const auto first = script_char(line_[at_]);
        if (!first) return false;
        // The run stops where the direction changes, so that each call of `attach` fills one slot.
        const std::size_t end = line_.run_end(at_, [&](char32_t c) {
            const auto script = script_char(c);
            return script && script->superscript == first->superscript;
        });
        return attach(math::script_bases(line_.slice(at_, end)), first->superscript, end);
    }

    /// A superscript and a subscript in a row share one item, so that they stack.
    bool attach(ItemList script, bool superscript, std::size_t end) {
        const auto slot = superscript ? &Scripts::superscript : &Scripts::subscript;
        const Scripts* last = items_.empty() ? nullptr : items_.back().as<Scripts>();
        // `x_{2}^{3}` fills both slots of one item, whereas the second script of `x^{2}^{3}` finds
        // its slot taken and starts another item.
        if (!last || !(last->*slot).empty()) items_.push_back(Scripts{});
        // Fetched again, since `push_back` may have moved the items and left `last` dangling.
        items_.back().as<Scripts>()->*slot = std::move(script);
        at_ = end;
        return true;
    }

    Line line_;
    std::string utf8_;
    std::vector<std::size_t> byte_offsets_;  ///< Into `utf8_`, per position and for the end.
    ForwardSearch alt_end_;
    ForwardSearch source_end_;
    // Zero matches no real `]`, which is at position 2 or later.
    std::size_t refused_alt_end_ = 0;  ///< Spares "![![![…](…" reading one source many times.
    // Must not go back: both `ForwardSearch` members rely on it.
    std::size_t at_ = 0;
    ItemList items_;
};

}  // namespace

std::optional<std::size_t> Line::closer(std::size_t position, std::u32string_view openers) const {
    // A position past the end reads as U+0000, which is not an opener, so the bracket table is not
    // asked about it.
    return is_among((*this)[position], openers) ? brackets_.closer(position) : std::nullopt;
}

std::optional<std::size_t> Line::script_group_closer(std::size_t position) const {
    return is_among((*this)[position], U"^_") ? closer(position + 1, U"{(") : std::nullopt;
}

ItemList parse_inline(std::u32string_view text, Scope scope) {
    // The line itself has depth 0 and groups are parsed down to depth 24; the content of a group
    // at depth 25 becomes plain characters, which ends the recursion.
    if (scope.depth <= kMaxGroupDepth) return InlineParser(text, scope).parse();
    ItemList items;
    push_char_items(items, text);
    return items;
}

void push_char_items(ItemList& items, std::u32string_view text) {
    for (const char32_t c : text) {
        items.push_back(Char{c});
    }
}

void push_text_items(ItemList& items, std::u32string_view text) {
    for (const char32_t c : text) {
        items.push_back(c == U'\n' ? TextItem(Newline{}) : TextItem(Char{c}));
    }
}

}  // namespace talvine::text
