/*
 * Builds the item list of a text in passes whose order matters. parse_with_literals hides the
 * literal spans, then parse_text swaps picture payloads for placeholders, cuts out the circuit
 * blocks and parses what lies between them line by line. The substitutions are undone in reverse:
 * payloads return first, then literal spans. Both are undone on the finished items, so no rule
 * here reacts to the hidden characters. A circuit block that is refused goes into the list as text
 * instead of a diagram.
 */
#include "core/text/parse.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>

#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/text/circuit/parser.hpp"
#include "core/text/inline_document.hpp"
#include "core/text/inline_parser.hpp"
#include "core/text/literal.hpp"
#include "core/text/verbatim.hpp"

namespace talvine::text {
namespace {

// Shaped like a data URI so that a placeholder can still be parsed as an Image, whose source then
// leads back to the payload.
constexpr std::string_view kPlaceholderStem = "data:image/handwriting-inline";
constexpr std::string_view kRightAlignMark = ">>>";
constexpr std::size_t kMinPageBreakHyphens = 3;

/// A text whose picture payloads, which may be megabytes, are swapped for short placeholders so
/// that they never pass through the parser.
class SwappedPayloads {
public:
    // sources_ keeps views into `source`, which must outlive this object. The spans have to come
    // in ascending order without overlap, as each step copies the text between the last span and
    // the next.
    explicit SwappedPayloads(std::string_view source) {
        const std::string stem = unused_stem(source);
        stem_ = to_utf32(stem + ";base64,");
        std::size_t copied = 0;
        for (const ByteRange& span : inline_document::scan_inline_spans(source)) {
            std::string placeholder = stem + ";base64," + std::to_string(sources_.size());
            text_ += ByteRange{copied, span.start}.in(source);
            text_ += placeholder;
            sources_.emplace(std::move(placeholder), span.in(source));
            copied = span.end;
        }
        text_ += source.substr(copied);
    }

    std::string_view text() const { return text_; }

    void restore_payloads(ItemList& items) {
        if (sources_.empty()) return;
        for (TextItem& item : items) {
            if (Image* image = item.as<Image>()) {
                const auto saved = sources_.find(image->source);
                if (saved != sources_.end()) image->source = saved->second;
            }
            for (ItemList* list : item.child_lists()) {
                restore_payloads(*list);
            }
        }
        restore_characters(items);
    }

private:
    /// A construct that was refused is written as characters, which must be the user's own and
    /// not a placeholder's. Past a budget far beyond what any page limit lets through, a payload
    /// is left out rather than turned into millions of items.
    void restore_characters(ItemList& items) {
        static constexpr std::size_t kMaxRestoredChars = 1'000'000;
        // A placeholder begins with the "d" of the stem, so a list without that character is left
        // as it is instead of being rebuilt.
        if (std::ranges::none_of(
                items, [&](const TextItem& item) { return item.character() == stem_.front(); })) {
            return;
        }
        ItemList restored;
        for (std::size_t at = 0; at < items.size();) {
            const auto found = placeholder_at(items, at);
            if (!found) {
                restored.push_back(std::move(items[at++]));
                continue;
            }
            const std::u32string source = to_utf32(found->second);
            // The count runs over the whole tree, not one list. A payload that does not fit is
            // skipped, yet a later, shorter one may still fit.
            if (restored_chars_ + source.size() <= kMaxRestoredChars) {
                restored_chars_ += source.size();
                push_char_items(restored, source);
            }
            at += found->first;
        }
        items = std::move(restored);
    }

    /// The length in items and the saved source of the placeholder spelt from `at`.
    std::optional<std::pair<std::size_t, std::string_view>> placeholder_at(const ItemList& items,
                                                                           std::size_t at) const {
        const auto spells = [&](std::size_t from, std::u32string_view text) {
            return from + text.size() <= items.size() &&
                   std::ranges::equal(
                       text, std::span(items).subspan(from, text.size()),
                       [](char32_t c, const TextItem& item) { return item.character() == c; });
        };
        if (!spells(at, stem_)) return std::nullopt;
        std::size_t end = at + stem_.size();
        std::string number;
        // An item that is no character gives 0 here, which is not a digit and ends the number.
        for (; end < items.size() && is_ascii_digit(items[end].character().value_or(0)); ++end) {
            number += static_cast<char>(*items[end].character());
        }
        const auto saved = sources_.find(to_utf8(stem_) + number);
        if (saved == sources_.end()) return std::nullopt;
        return std::pair(end - at, saved->second);
    }

    /// The stem with a number of "x" appended that never follows it in the text.
    static std::string unused_stem(std::string_view text) {
        std::set<std::size_t> taken;
        for (auto at = text.find(kPlaceholderStem); at != std::string_view::npos;
             at = text.find(kPlaceholderStem, at)) {
            at += kPlaceholderStem.size();
            // Records how many "x" follow this occurrence. The minimum covers a text that ends
            // within them, where the search finds nothing.
            taken.insert(std::min(text.find_first_not_of('x', at), text.size()) - at);
        }
        std::size_t count = 0;
        // With 0 and 1 taken the result has two "x"; with only 2 taken it has none. In a
        // placeholder the stem is followed by ";", so an unused count is enough even if the text
        // has a longer row of "x".
        while (taken.contains(count)) {
            ++count;
        }
        return std::string(kPlaceholderStem) + std::string(count, 'x');
    }

    std::string text_;
    /// With ";base64,": what every placeholder starts with.
    std::u32string stem_;
    std::unordered_map<std::string, std::string_view> sources_;
    std::size_t restored_chars_ = 0;
};

/// Where the circuit block whose interior starts at `at` ends; an unclosed one takes the rest.
std::size_t circuit_block_end(std::string_view text, std::size_t at) {
    std::size_t depth = 1;
    std::size_t backslashes = 0;
    while (at < text.size() && depth > 0) {
        const std::string_view rest = text.substr(at);
        std::size_t step = 1;
        // Blocks nest, so an inner end marker must not end the outer block.
        if (rest.starts_with(circuit::kBeginMarker)) {
            ++depth;
            step = circuit::kBeginMarker.size();
        } else if (rest.starts_with(circuit::kEndMarker)) {
            --depth;
            step = circuit::kEndMarker.size();
        } else if (rest.front() == '%' && backslashes % 2 == 0) {
            // A "%" hides the rest of its line, markers included. After an odd number of
            // backslashes it is an escaped percent sign: "\%" hides nothing, "\\%" does.
            step = std::min(rest.find('\n'), rest.size());
        }
        at += step;
        backslashes = text[at - 1] == '\\' ? backslashes + 1 : 0;
    }
    return at;
}

std::vector<ByteRange> find_circuit_blocks(std::string_view text) {
    std::vector<ByteRange> blocks;
    FenceTracker fences;
    std::size_t line_end = 0;
    // The rest of the line after a block counts as a new line.
    for (std::size_t at = 0; at < text.size();) {
        // After a block that ends within this line the old line_end still holds; after one that
        // spans lines a new one is needed.
        if (line_end <= at) line_end = std::min(text.find('\n', at), text.size());
        const std::string_view line = ByteRange{at, line_end}.in(text);
        const std::size_t begin =
            fences.hides(line) ? std::string_view::npos : line.find(circuit::kBeginMarker);
        if (begin == std::string_view::npos) {
            at = line_end + 1;
            continue;
        }
        const std::size_t start = at + begin;
        at = circuit_block_end(text, start + circuit::kBeginMarker.size());
        blocks.push_back({start, at});
    }
    return blocks;
}

bool is_page_break(std::string_view line) {
    line = trim(line);
    // Blanks around the hyphens are allowed, but not between them: "- - -" is no page break.
    return line.size() >= kMinPageBreakHyphens &&
           line.find_first_not_of('-') == std::string_view::npos;
}

void push_line(ItemList& items, std::string_view line, ParseMode mode) {
    // Spaces before the mark are dropped with it, whereas a line without the mark goes to
    // parse_inline with its indentation. Of the blanks after the mark only one is removed.
    if (const std::string_view rest = trim_start(line); rest.starts_with(kRightAlignMark)) {
        items.push_back(RightAlign{});
        line = rest.substr(kRightAlignMark.size());
        if (line.starts_with(' ') || line.starts_with('\t')) line.remove_prefix(1);
    }
    std::ranges::move(parse_inline(to_utf32(line), {.mode = mode}), std::back_inserter(items));
}

void parse_lines(ItemList& items, std::string_view text, ParseMode mode) {
    FenceTracker fences;
    bool first = true;
    // A Newline goes before a line, never after it, so the first line continues what is already in
    // the list, such as a circuit diagram.
    for (const std::string_view line : split(text, "\n")) {
        if (fences.hides(line)) {
            if (!first) items.push_back(Newline{});
            push_char_items(items, to_utf32(line));
        } else if (is_page_break(line)) {
            // The blank line above a break would otherwise leave a Newline at the end of the page:
            // "a\n\n---\nb" becomes a, PageBreak, b.
            if (!items.empty() && items.back().is<Newline>()) items.pop_back();
            items.push_back(PageBreak{});
        } else {
            const bool page_start = !items.empty() && items.back().is<PageBreak>();
            if (!first && !page_start) items.push_back(Newline{});
            push_line(items, line, mode);
        }
        first = false;
    }
}

// Breaks between pages stay, even several in a row; a list of nothing but breaks becomes empty.
void strip_outer_page_breaks(ItemList& items) {
    items.erase(items.begin(), std::ranges::find_if_not(items, &TextItem::is<PageBreak>));
    while (!items.empty() && items.back().is<PageBreak>()) {
        items.pop_back();
    }
}

}  // namespace

ItemList parse_text(std::string_view text, NotationMode notation, ParseMode mode) {
    SwappedPayloads swapped(text);
    // From here on `text` views the copy held by `swapped`, so block positions refer to the text
    // with placeholders, not to the caller's.
    text = swapped.text();

    ItemList items;
    std::size_t parsed = 0;
    for (const ByteRange& block : find_circuit_blocks(text)) {
        parse_lines(items, ByteRange{parsed, block.start}.in(text), mode);
        if (auto diagram = circuit::parse_circuit(block.in(text), notation)) {
            items.push_back(std::move(*diagram));
        } else {
            push_text_items(items, to_utf32(block.in(text)));
        }
        parsed = block.end;
    }
    parse_lines(items, text.substr(parsed), mode);

    strip_outer_page_breaks(items);
    swapped.restore_payloads(items);
    return items;
}

ItemList parse_with_literals(std::string_view text, NotationMode notation, ParseMode mode) {
    const auto guarded = literal::protect_literals(text);
    if (!guarded) return parse_text(text, notation, mode);
    return literal::restore_literals(parse_text(guarded->text, notation, mode), guarded->spans);
}

}  // namespace talvine::text
