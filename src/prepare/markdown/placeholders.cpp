/*
 * Swaps pieces of a text for numbered tokens and puts them back later. Each protecting function
 * fills a `MarkdownPlaceholders` table and returns it with the shortened text; the caller needs
 * that same table to restore, as the number in a token is an index into its values. Tables are
 * told apart by prefix and suffix, so several can be in use on one text.
 */
#include "prepare/markdown/placeholders.hpp"

#include "base/number_text.hpp"
#include "prepare/markdown/code_spans.hpp"

namespace talvine::prepare {
namespace {

constexpr char16_t kTexSafeSuffix = u'␡';
constexpr char16_t kInlineCodeSuffix = u'\uE111';
constexpr char16_t kFencedCodeSuffix = u'\uE113';
constexpr char16_t kPayloadSuffix = u'\uE121';

/// A mark of the input is followed by a unit that no token has in that place.
constexpr Utf16View kEscapedMarks[] = {u"\uFDD0\uFDD1", u"␠␡"};

Utf16 unusedPrefix(Utf16View text, char16_t mark, Utf16View name) {
    // Lengthens the prefix until the text no longer contains it, so that `restore` can't mistake
    // input for a token. If the text already holds the mark followed by the name, another mark is
    // added at the end.
    Utf16 prefix = concat(mark, name);
    while (contains(text, prefix)) {
        prefix += mark;
    }
    return prefix;
}

MarkdownPlaceholders codeTable(Utf16View text, const CodeProtection& options) {
    const char16_t mark = options.texSafeToken ? kTexSafeTokenMark : kHiddenTokenMark;
    const Utf16 prefix = unusedPrefix(text, mark, u"CODE");
    if (options.texSafeToken) return {prefix, kTexSafeSuffix};
    // Inline and fence-only tables may share a prefix; the suffix keeps one from restoring the
    // other's tokens.
    return {prefix, options.inlineSpans ? kInlineCodeSuffix : kFencedCodeSuffix};
}

using SaveCode = std::function<Utf16(Utf16View)>;

/// A fence that never closes takes the rest of the text.
Utf16 hideFences(Utf16View text, const SaveCode& save) {
    const std::vector<Utf16View> lines = split(text, u'\n');
    Utf16 output;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) output += u'\n';
        const auto fence = FenceLine::of(lines[i]);
        if (!fence || !fence->opens()) {
            output += lines[i];
            continue;
        }
        std::vector<Utf16View> body;
        // The inner loop stops on the closing line, which the outer loop then steps over, so
        // neither fence line reaches the output.
        while (++i < lines.size() && !fence->isClosedBy(lines[i])) {
            // A code line loses at most the indent of its fence: under a fence indented by 2, a
            // line with 6 spaces keeps 4 and a line with 1 keeps none. Blank lines are left out.
            const std::size_t indent = std::min(fence->indent, runEnd(lines[i], 0, u' '));
            if (!isAllSpace(lines[i])) body.push_back(lines[i].substr(indent));
        }
        output += save(join(body, u"\n"));
    }
    return output;
}

Utf16 hideInlineCode(Utf16View text, const SaveCode& save) {
    Rewriter rewriter(text);
    for (const CodeSpan& span : inlineCodeSpans(text)) {
        Utf16View body = span.body.in(text);
        // One unit of padding is removed at each end, and newlines become spaces, so an inline
        // span is recorded as a single line.
        if (isPadded(body)) body = slice(body, 1, body.size() - 1);
        rewriter.replace(span.whole.start, span.whole.end, save(replaceAll(body, u"\n", u" ")));
    }
    return rewriter.finish();
}

}  // namespace

Utf16 MarkdownPlaceholders::save(Utf16View text) {
    values_.push_back(restore(text));
    return concat(prefix_, decimal(values_.size() - 1), suffix_);
}

Utf16 MarkdownPlaceholders::restore(Utf16View text) const {
    Rewriter rewriter(text);
    // A prefix counts only if digits that name a recorded value and then this table's suffix
    // follow. Otherwise the text stays as it is and the search resumes one unit later.
    for (std::size_t at = text.find(prefix_); at != npos; at = text.find(prefix_, at + 1)) {
        const std::size_t digits = at + prefix_.size();
        const std::size_t end = skipWhile(text, digits, is_ascii_digit);
        const auto number = parse_integer<std::size_t>(to_utf8(slice(text, digits, end)));
        if (unitAt(text, end) == suffix_ && number && *number < values_.size()) {
            rewriter.replace(at, end + 1, values_[*number]);
        }
    }
    return rewriter.finish();
}

Utf16 escapeTokenMarks(Utf16View text) {
    Utf16 result(text);
    // The added unit makes the change reversible even where the input already has the pair: "␠␡"
    // becomes "␠␡␡", and unescaping gives "␠␡" again.
    for (const Utf16View escaped : kEscapedMarks) {
        result = replaceAll(result, escaped.substr(0, 1), escaped);
    }
    return result;
}

Utf16 unescapeTokenMarks(Utf16View text) {
    Utf16 result(text);
    for (const Utf16View escaped : kEscapedMarks) {
        result = replaceAll(result, escaped, escaped.substr(0, 1));
    }
    return result;
}

ProtectedText shortenImagePayloads(Utf16View text) {
    static constexpr Utf16View kHead = u";base64,";
    // More than any formula or table may hold, so that those limits decide as they would have.
    constexpr std::size_t kKeptLength = 16'384;
    const auto isBase64 = [](char16_t unit) {
        return is_ascii_alphanumeric(unit) || unit == u'+' || unit == u'/';
    };
    MarkdownPlaceholders table(unusedPrefix(text, kHiddenTokenMark, u"DATA"), kPayloadSuffix);
    Rewriter rewriter(text);
    for (std::size_t at = 0; (at = text.find(kHead, at)) != npos;) {
        // A payload of 20,000 units keeps 16,384 and has 3,616 saved; one of exactly 16,384 is
        // left whole. Padding with "=" is not part of the run and remains after the token.
        const std::size_t cut = at + kHead.size() + kKeptLength;
        at = skipWhile(text, at + kHead.size(), isBase64);
        if (at > cut) rewriter.replace(cut, at, table.save(slice(text, cut, at)));
    }
    return {rewriter.finish(), std::move(table)};
}

ProtectedText protectPreparedCode(Utf16View text) {
    MarkdownPlaceholders table(concat(kTexSafeTokenMark, u"PREPARED"), kTexSafeSuffix);
    Rewriter rewriter(text);
    for (const CodeSpan& span : preparedCodeSpans(text)) {
        // The span is saved with its delimiters, unlike Markdown code, since it has to come back
        // in the same form.
        rewriter.replace(span.whole.start, span.whole.end, table.save(span.whole.in(text)));
    }
    return {rewriter.finish(), std::move(table)};
}

ProtectedText protectMarkdownCode(Utf16View text, const CodeProtection& options) {
    MarkdownPlaceholders table = codeTable(text, options);
    const SaveCode save = [&](Utf16View code) {
        if (code.empty() || !options.encodeLiteral) return table.save(code);
        return table.save(options.encodeLiteral(code));
    };
    // Fences go first, so backticks inside a fenced block are already hidden when inline spans are
    // sought.
    Utf16 hidden = hideFences(normalizeNewlines(text), save);
    if (options.inlineSpans) hidden = hideInlineCode(hidden, save);
    return {std::move(hidden), std::move(table)};
}

Utf16 replaceSegments(
    Utf16View text,
    const std::function<std::optional<Utf16>(Utf16View source, const MathSegment&)>& replace) {
    Rewriter rewriter(text);
    for (const MathSegment& segment : scanMathSegments(text)) {
        if (const auto replacement = replace(segment.source(text), segment)) {
            rewriter.replace(segment.start, segment.end, *replacement);
        }
    }
    return rewriter.finish();
}

}  // namespace talvine::prepare
