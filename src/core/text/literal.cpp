/*
 * Finds literal spans, the stretches of text between `kOpener` and `kCloser`, and carries them
 * unread through parsing. `protect_literals` swaps each span for one unused private use character
 * before the parse; afterwards `restore_literals` puts the contents into the items as plain
 * characters, using the same map. The same spans also decide which UTF-16 offsets characters get
 * and where inline pictures are looked for.
 */
#include "core/text/literal.hpp"

#include <algorithm>
#include <unordered_set>

#include "base/utf.hpp"
#include "core/text/inline_document.hpp"
#include "core/text/inline_parser.hpp"

namespace talvine::text {
namespace {

constexpr std::string_view kEscape = "\u2063";
constexpr char32_t kEscapeCode = 0x2063;
constexpr std::uint32_t kMarkerUtf16Units = 2;

/// Appends ranges while counting UTF-16 units through a text.
struct RangeCounter {
    std::vector<CharRange> ranges;
    std::uint32_t offset = 0;

    /// In the content of a span, the escape character was written twice.
    void count(std::u32string_view text, bool in_span) {
        for (const char32_t c : text) {
            // A character above U+FFFF is a surrogate pair in UTF-16: "a😀b" gives the ranges 0–1,
            // 1–3 and 3–4. A doubled escape gets one range that covers both of its units.
            const std::uint32_t units = c > 0xFFFF || (in_span && c == kEscapeCode) ? 2 : 1;
            ranges.push_back({c, offset, offset + units});
            offset += units;
        }
    }
};

}  // namespace

std::vector<CharRange> utf16_char_ranges(std::string_view text) {
    RangeCounter counter;
    counter.count(to_utf32(text), false);
    return std::move(counter.ranges);
}

namespace literal {
namespace {

/// Hands out the code points of the two supplementary private use planes that a text lacks.
class Placeholders {
public:
    // Notes which characters of the placeholder range the text uses itself; handing one of those
    // out would later replace the user's own character with a span.
    explicit Placeholders(std::string_view text) {
        for (std::size_t at = 0; at < text.size();) {
            if (const char32_t c = next_code_point(text, at); c >= kFirst) taken_.insert(c);
        }
    }

    std::optional<char32_t> next() {
        for (; next_ <= kLast; ++next_) {
            // The last two code points of a plane are noncharacters. U+FFFFE and U+FFFFF are
            // skipped here, and `kLast` stops short of the other pair.
            const bool noncharacter = (next_ & 0xFFFE) == 0xFFFE;
            // Moves on after each hand-out, so no placeholder is given twice. If the text holds
            // U+F0000, the first one is U+F0001.
            if (!noncharacter && !taken_.contains(next_)) return next_++;
        }
        return std::nullopt;
    }

private:
    static constexpr char32_t kFirst = 0xF0000;
    static constexpr char32_t kLast = 0x10FFFD;

    std::unordered_set<char32_t> taken_;
    char32_t next_ = kFirst;
};

std::vector<ByteRange> all_spans(std::string_view text) {
    std::vector<ByteRange> spans;
    // Each search starts at the end of the span before, so spans come in text order and do not
    // overlap.
    while (const auto span = next_literal_span(text, spans.empty() ? 0 : spans.back().end)) {
        spans.push_back(*span);
    }
    return spans;
}

std::u32string content_of(std::string_view span) {
    span.remove_prefix(kOpener.size());
    span.remove_suffix(kCloser.size());
    std::u32string content;
    for (std::size_t at = 0; at < span.size();) {
        content.push_back(next_code_point(span, at));
        // Drops the second of two escapes. This relies on `next_literal_span`, which accepts a
        // span only if the escapes in its content come in pairs.
        if (content.back() == kEscapeCode) at += kEscape.size();
    }
    return content;
}

/// Labels are parsed again when they are drawn, so their spans keep their markers.
void restore_labels(Circuit& circuit, const SpanMap& spans) {
    for (CircuitNode& node : circuit.nodes) {
        node.label = restore_marked_text(node.label, spans);
    }
    for (CircuitElement& element : circuit.elements) {
        for (CircuitAnnotation& annotation : element.annotations) {
            annotation.text = restore_marked_text(annotation.text, spans);
        }
    }
}

}  // namespace

std::optional<ByteRange> next_literal_span(std::string_view text, std::size_t from) {
    std::size_t opener = text.find(kOpener, from);
    std::size_t at = opener + kOpener.size();
    // Without an opener `at` has wrapped around, but the loop ends before it is used.
    while (opener != std::string_view::npos) {
        at = text.find(kEscape, at);
        if (at == std::string_view::npos) break;
        // The closer itself starts with the escape, so it is tested at each escape found. Of three
        // escapes before the rest of a closer, the first two are content and the third begins the
        // closer.
        if (text.substr(at).starts_with(kCloser)) return ByteRange{opener, at + kCloser.size()};
        if (text.substr(at + kEscape.size()).starts_with(kEscape)) {
            at += 2 * kEscape.size();
        } else {
            // A lone escape voids the opener. The search goes on from that escape, not after it,
            // so that an opener starting right there is found.
            opener = text.find(kOpener, at);
            at = opener + kOpener.size();
        }
    }
    return std::nullopt;
}

// Also returns nothing when the placeholders run out, so a caller must not take an empty result to
// mean that the text has no spans.
std::optional<ProtectedText> protect_literals(std::string_view text) {
    const std::vector<ByteRange> spans = all_spans(text);
    if (spans.empty()) return std::nullopt;

    Placeholders placeholders(text);
    ProtectedText result;
    std::size_t copied = 0;
    for (const ByteRange& span : spans) {
        const auto placeholder = placeholders.next();
        if (!placeholder) return std::nullopt;
        result.text += ByteRange{copied, span.start}.in(text);
        append_utf8(result.text, *placeholder);
        // The span is kept with its markers, which `content_of` strips and `restore_marked_text`
        // writes back.
        result.spans.emplace(*placeholder, span.in(text));
        copied = span.end;
    }
    result.text += text.substr(copied);
    return result;
}

// Builds a new list because one placeholder can become many items, or none for an empty span.
ItemList restore_literals(ItemList items, const SpanMap& spans) {
    ItemList restored;
    restored.reserve(items.size());
    for (TextItem& item : items) {
        // Items that are not characters look up 0, which is no key, as placeholders start at
        // U+F0000.
        if (const auto span = spans.find(item.character().value_or(0)); span != spans.end()) {
            push_text_items(restored, content_of(span->second));
            continue;
        }
        if (Circuit* circuit = item.as<Circuit>()) restore_labels(*circuit, spans);
        // The lists are rewritten inside the item, so it must not be moved into the result before
        // this is done.
        for (ItemList* list : item.child_lists()) {
            *list = restore_literals(std::move(*list), spans);
        }
        restored.push_back(std::move(item));
    }
    return restored;
}

std::string restore_marked_text(std::string_view text, const SpanMap& spans) {
    std::string restored;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = next_code_point(text, at);
        if (const auto span = spans.find(c); span != spans.end()) {
            restored += span->second;
        } else {
            append_utf8(restored, c);
        }
    }
    return restored;
}

// Markers take up offsets but get no range of their own. With "a", a span holding "b", then "c",
// the ranges are 0–1, 3–4 and 6–7.
std::optional<std::vector<CharRange>> literal_ranges(std::string_view text) {
    const std::vector<ByteRange> spans = all_spans(text);
    if (spans.empty()) return std::nullopt;

    RangeCounter counter;
    std::size_t counted = 0;
    for (const ByteRange& span : spans) {
        counter.count(to_utf32(ByteRange{counted, span.start}.in(text)), false);
        counter.offset += kMarkerUtf16Units;
        counter.count(content_of(span.in(text)), true);
        counter.offset += kMarkerUtf16Units;
        counted = span.end;
    }
    counter.count(to_utf32(text.substr(counted)), false);
    return std::move(counter.ranges);
}

std::vector<ByteRange> find_inline_spans(std::string_view text) {
    const std::vector<ByteRange> spans = all_spans(text);
    if (spans.empty()) return inline_document::scan_inline_spans(text);

    // Masks byte for byte, so that offsets found in the copy hold for `text`, and keeps line
    // feeds, so that the lines stay the same. As `x` is a base64 digit, a URI with a span inside
    // can still be reported; `check_limits` measures the original bytes again.
    std::string masked(text);
    for (const ByteRange& span : spans) {
        std::ranges::replace_if(
            std::span(masked).subspan(span.start, span.end - span.start),
            [](char byte) { return byte != '\n'; }, 'x');
    }
    return inline_document::scan_inline_spans(masked);
}

}  // namespace literal
}  // namespace talvine::text
