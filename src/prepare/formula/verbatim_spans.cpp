/*
 * Decides where code, markers, paths, amounts of money and Markdown links end, given the offset at
 * which one may begin. Results are offsets just past the span, in the coordinates of the whole
 * text; the optional ones are empty when no such span begins there. The functions keep no state
 * between calls, whereas LinkDelimiters indexes its text once and answers later queries from that
 * index.
 */
#include "prepare/formula/verbatim_spans.hpp"

#include <algorithm>

#include "prepare/text/regex.hpp"

namespace talvine::prepare {
namespace {

bool isUrl(Utf16View window) {
    static constexpr Utf16View kStarts[] = {u"http://", u"https://", u"ftp://", u"www."};
    return std::ranges::any_of(kStarts, [&](Utf16View start) { return window.starts_with(start); });
}

bool isPath(Utf16View window, bool atBoundary) {
    static const Regex share(R"(\\\\[^\s\\/]+[\\/][^\s])");
    // A first name of two or more characters suffices, as in km/h, while a single character needs
    // a file extension: a/b is no path but a/b.txt is. The lookahead keeps escaped asterisks, as
    // in word\*\*, from counting as a separator and a name.
    static const Regex otherPath(
        R"(/[^\s/]+/[^\s])"
        R"(|\.\.?/[^\s])"
        R"(|[\p{L}\p{N}_.\-]{2,}[\\/](?!\*\\\*)[^\s])"
        R"(|[\p{L}\p{N}_.\-]+[\\/][^\s<>"']*\.[a-zA-Z0-9]{1,10}(?=$|[\s.,;:)]))",
        Regex::Mode::Unicode);

    if (is_ascii_letter(window[0]) && unitAt(window, 1) == u':' &&
        isOneOf(unitAt(window, 2), u"\\/")) {
        return true;
    }
    if (window.starts_with(u"\\\\")) return share.matchAt(window).has_value();
    if (!atBoundary) return false;
    // Most words hold no separator at all, and are spared the pattern.
    const std::size_t stop = skipWhile(
        window, 0, [](char16_t unit) { return !isSpace(unit) && unit != u'/' && unit != u'\\'; });
    return isOneOf(unitAt(window, stop), u"\\/") && otherPath.matchAt(window);
}

}  // namespace

std::size_t codeEnd(Utf16View text, std::size_t index) {
    const char16_t mark = text[index];
    const std::size_t length = runEnd(text, index, mark) - index;
    for (std::size_t at = text.find(mark, index + length); at != npos;) {
        const std::size_t end = runEnd(text, at, mark);
        // Only a run of the same length closes the span. In ``a`b`` the single backtick is passed
        // over and the end is 7.
        if (end - at == length) return end;
        at = text.find(mark, end);
    }
    return length > 2 ? text.size() : lineEnd(text, index);
}

std::size_t markerEnd(Utf16View text, std::size_t index) {
    int depth = 1;
    bool quoted = false;
    for (std::size_t i = index + 1; i < text.size(); ++i) {
        if (text[i] == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            // Inside quotes a backslash hides the next unit, so an escaped quote does not end the
            // string. Brackets in quotes do not change the depth.
            if (text[i] == u'\\') ++i;
        } else if (text[i] == u'⟦') {
            ++depth;
        } else if (text[i] == u'⟧' && --depth == 0) {
            return i + 1;
        }
    }
    return text.size();
}

std::optional<std::size_t> pathEnd(Utf16View text, std::size_t index, bool atBoundary) {
    const Utf16View window = scanWindow(text, index);
    const bool url = isUrl(window);
    if (!url && !isPath(window, atBoundary)) return std::nullopt;
    // The window limits only the recognition; the end is sought in the full text. Quotes end a
    // file path but may be part of a URL.
    return skipWhile(text, index, [url](char16_t unit) {
        return !isSpace(unit) && !isOneOf(unit, u"<>，。；：！？") &&
               (url || !isOneOf(unit, u"\"'"));
    });
}

std::optional<std::size_t> currencyEnd(Utf16View text, std::size_t index,
                                       std::optional<std::size_t> closer) {
    static const Regex amount(R"(\$\d[\d,.]*)");
    static const Regex numberAndWords(R"(\d[\d,.]*(?:[ \t]+[a-zA-Z]+)*[ \t]*$)");
    const auto match = amount.matchAt(scanWindow(text, index));
    if (!match) return std::nullopt;
    const std::size_t end = index + match->end();

    // "$5 and $10": the would-be closer begins another amount.
    if (closer) {
        // The body cannot be empty, since the amount matched a digit right after the dollar.
        const Utf16View body = slice(text, index + 1, *closer);
        const bool nextAmount = is_ascii_digit(unitAt(text, *closer + 1));
        const bool afterSpace = isSpace(body.back());
        if ((nextAmount || afterSpace) && numberAndWords.matchAt(body)) return end;
        // "| $5 | $10 |": it stands in another cell of a table.
        if ((nextAmount && contains(body, u"|")) || (afterSpace && contains(body, u" | ")))
            return end;
    }
    const char16_t next = unitAt(text, end);
    // A letter or operator directly after the number, as in $5x or $5+3, speaks for a formula even
    // without a closer.
    if (is_ascii_letter(next) || isOneOf(next, u"+-*/^_={\\<>")) return std::nullopt;
    if (!closer) return end;

    const auto isPause = [](char16_t unit) {
        return isSpace(unit) || isOneOf(unit, u";:!?，。；：！？");
    };
    // In "$5; $" only a pause separates the amount from the closer, so it is money. In $5$ nothing
    // does, and it remains a formula.
    if (end < *closer && std::ranges::all_of(slice(text, end, *closer), isPause)) return end;
    return std::nullopt;
}

void LinkDelimiters::buildIndex() {
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        if (text_[i] == u'\\') {
            // Skips the escaped unit, so \] and \( never enter the index.
            ++i;
        } else if (text_[i] == u']') {
            closers_.push_back(i);
        } else if (text_[i] == u'(') {
            open.push_back(i);
        } else if (text_[i] == u')' && !open.empty()) {
            parenEnds_.emplace(open.back(), i + 1);
            open.pop_back();
        }
    }
    indexed_ = true;
}

std::optional<std::size_t> LinkDelimiters::endAt(std::size_t index) {
    const bool image = startsAt(text_, index, u"![");
    if (!image && text_[index] != u'[') return std::nullopt;
    if (!indexed_) buildIndex();

    // Takes the first "]" without balancing brackets: from the start of "[a [b] c](u)" it finds
    // the one after b, and as no "(" follows, there is no link at that offset.
    const auto closer = std::ranges::lower_bound(closers_, index + (image ? 2 : 1));
    if (closer == closers_.end()) return std::nullopt;
    std::size_t end = *closer + 1;
    if (unitAt(text_, end) == u'(') {
        const auto target = parenEnds_.find(end);
        // An image whose target is never closed runs to the end of the text.
        end = target == parenEnds_.end() ? text_.size() : target->second;
    }
    // A link needs its target in parentheses, while an image may end at the "]".
    if (!image && text_[end - 1] != u')') return std::nullopt;
    return end;
}

}  // namespace talvine::prepare
