/*
 * Finds code in a text and converts it to and from the literal form that carries it through later
 * steps. Prepared spans are delimited by kLiteralOpener and kLiteralCloser, and separators in
 * their body are doubled; editable spans are Markdown fences and inline backticks. Both searches
 * return spans in ascending order without overlap, which rangesBetween needs to compute the text
 * left over. illustrationTextRanges combines the two and yields what lies outside all code.
 */
#include "prepare/markdown/code_spans.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace talvine::prepare {
namespace {

constexpr std::size_t kMaxFenceIndent = 3;
constexpr Utf16View kDoubledSeparator = u"\u2063\u2063";

void appendInlineSpans(std::vector<CodeSpan>& spans, Utf16View text, TextRange piece) {
    // The spans are found relative to the piece and must be shifted back to offsets in the whole
    // text.
    for (const CodeSpan& span : inlineCodeSpans(piece.in(text))) {
        spans.push_back(span.shifted(piece.start));
    }
}

/// What the spans leave of a text of that length, without empty stretches.
std::vector<TextRange> rangesBetween(const std::vector<CodeSpan>& spans, std::size_t length) {
    std::vector<TextRange> ranges;
    std::size_t position = 0;
    for (const CodeSpan& span : spans) {
        if (position < span.whole.start) ranges.push_back({position, span.whole.start});
        position = span.whole.end;
    }
    if (position < length) ranges.push_back({position, length});
    return ranges;
}

}  // namespace

Utf16 encodePreparedCode(Utf16View code) {
    // With each separator in the code doubled, a single one can mark the closer.
    // decodePreparedBody halves them again.
    return concat(kLiteralOpener, replaceAll(code, kLiteralSeparator, kDoubledSeparator),
                  kLiteralCloser);
}

Utf16 decodePreparedBody(Utf16View body) {
    return replaceAll(body, kDoubledSeparator, kLiteralSeparator);
}

std::size_t preparedSeparatorCount(Utf16View text) {
    return std::ranges::count(text, kLiteralSeparator[0]);
}

std::vector<CodeSpan> preparedCodeSpans(Utf16View text) {
    std::vector<CodeSpan> spans;
    for (std::size_t start = text.find(kLiteralOpener); start != npos;) {
        const std::size_t bodyStart = start + kLiteralOpener.size();
        std::size_t bodyEnd = text.find(kLiteralSeparator, bodyStart);
        // Steps over doubled separators in pairs, so of three in a row the third may start the
        // closer. bodyEnd is npos once no separator is left, and startsAt has to answer false for
        // that.
        while (startsAt(text, bodyEnd, kDoubledSeparator)) {
            bodyEnd = text.find(kLiteralSeparator, bodyEnd + kDoubledSeparator.size());
        }
        // Without a closer the search resumes right behind the opener, so a complete span further
        // on is still found.
        std::size_t resume = bodyStart;
        if (startsAt(text, bodyEnd, kLiteralCloser)) {
            resume = bodyEnd + kLiteralCloser.size();
            spans.push_back({{start, resume}, {bodyStart, bodyEnd}});
        }
        start = text.find(kLiteralOpener, resume);
    }
    return spans;
}

std::vector<CodeSpan> inlineCodeSpans(Utf16View text) {
    std::vector<TextRange> runs;
    std::vector<std::size_t> partners;
    // Maps a run length to the index of the latest run of that length. Each run thus learns its
    // next equal partner in one pass, without a new search per backtick.
    std::unordered_map<std::size_t, std::size_t> lastOfLength;
    for (std::size_t start = text.find(u'`'); start != npos;
         start = text.find(u'`', runs.back().end)) {
        const std::size_t end = runEnd(text, start, u'`');
        const auto [last, isFirst] = lastOfLength.emplace(end - start, runs.size());
        if (!isFirst) partners[std::exchange(last->second, runs.size())] = runs.size();
        runs.push_back({start, end});
        partners.push_back(npos);
    }

    std::vector<CodeSpan> spans;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (partners[i] == npos) continue;
        const TextRange opening = runs[i];
        // Jumps to the closing run, so runs inside the span open nothing. In "`a``b`" the runs
        // have lengths 1, 2 and 1; the first pairs with the third and the body is a``b.
        i = partners[i];
        spans.push_back({{opening.start, runs[i].end}, {opening.end, runs[i].start}});
    }
    return spans;
}

std::optional<FenceLine> FenceLine::of(Utf16View line) {
    const std::size_t indent = runEnd(line, 0, u' ');
    if (indent > kMaxFenceIndent || !isOneOf(unitAt(line, indent), u"`~")) return std::nullopt;
    const std::size_t end = runEnd(line, indent, line[indent]);
    if (end - indent < kMinFenceLength) return std::nullopt;
    return FenceLine{indent, slice(line, indent, end), line.substr(end)};
}

bool FenceLine::isClosedBy(Utf16View line) const {
    const auto other = of(line);
    // The closing run must use the same character and be at least as long: ```` closes ```, but
    // ~~~ does not.
    return other && other->run.starts_with(run) && isAllSpace(other->rest);
}

std::vector<CodeSpan> editableCodeSpans(Utf16View text) {
    std::vector<CodeSpan> spans;
    // The end of the last closed block. Inline code is searched only from here, once the next
    // block is complete, so a fence that never closes is treated as ordinary text by the final
    // call.
    std::size_t afterBlock = 0;
    std::optional<FenceLine> fence;
    TextRange openingLine;
    for (std::size_t start = 0; start < text.size();) {
        const TextRange line{start, lineEnd(text, start)};
        start = line.end + 1;
        if (!fence) {
            fence = FenceLine::of(line.in(text));
            if (fence && !fence->opens()) fence.reset();
            openingLine = line;
        } else if (fence->isClosedBy(line.in(text))) {
            appendInlineSpans(spans, text, {afterBlock, openingLine.start});
            const std::size_t bodyStart = openingLine.end + 1;
            // The newline before the closing fence is not part of the body. When the closing line
            // follows the opening one directly, line.start - 1 lies before bodyStart, and the
            // maximum makes the body empty.
            spans.push_back({{openingLine.start, line.end},
                             {bodyStart, std::max(bodyStart, line.start - 1)},
                             true,
                             fence->indent});
            afterBlock = line.end;
            fence.reset();
        }
    }
    appendInlineSpans(spans, text, {afterBlock, text.size()});
    return spans;
}

bool isPadded(Utf16View body) {
    // The blank test comes first, so front and back are not read from an empty body.
    return !isAllSpace(body) && isOneOf(body.front(), u" \n") && isOneOf(body.back(), u" \n");
}

std::vector<TextRange> illustrationTextRanges(Utf16View text) {
    std::vector<TextRange> ranges;
    // Prepared code is cut out first and each remaining piece is scanned by itself, so backticks
    // inside prepared code cannot pair with those outside, nor can a Markdown span reach across
    // it.
    for (const TextRange piece : rangesBetween(preparedCodeSpans(text), text.size())) {
        const Utf16View plain = piece.in(text);
        for (const TextRange range : rangesBetween(editableCodeSpans(plain), plain.size())) {
            ranges.push_back(range.shifted(piece.start));
        }
    }
    return ranges;
}

}  // namespace talvine::prepare
