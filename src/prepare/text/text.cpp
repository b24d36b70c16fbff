/*
 * Implements the text helpers that scan, trim, split and rewrite UTF-16; those returning views
 * point into the caller's text, which must outlive them.
 */
#include "prepare/text/text.hpp"

#include <algorithm>

namespace talvine::prepare {

std::size_t lineEnd(Utf16View text, std::size_t index) {
    return std::min(text.find(u'\n', index), text.size());
}

bool isEscaped(Utf16View text, std::size_t index) {
    std::size_t start = index;
    // At offset 0 `start - 1` wraps round, and `unitAt` answers U+0000 for it, which ends the
    // loop.
    while (unitAt(text, start - 1) == u'\\') {
        --start;
    }
    return (index - start) % 2 == 1;
}

Utf16View trimStart(Utf16View text) {
    return text.substr(skipWhile(text, 0, isSpace));
}

Utf16View trimEnd(Utf16View text) {
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

Utf16View trim(Utf16View text) {
    return trimEnd(trimStart(text));
}

Utf16View codePointAt(Utf16View text, std::size_t index) {
    return index < text.size() ? text.substr(index, decode_at(text, index).length) : Utf16View();
}

std::vector<Utf16View> split(Utf16View text, char16_t separator) {
    std::vector<Utf16View> pieces;
    for (std::size_t end; (end = text.find(separator)) != npos; text.remove_prefix(end + 1)) {
        pieces.push_back(text.substr(0, end));
    }
    // The rest is always added, so `a,,b` gives three pieces and an empty text gives one empty
    // piece.
    pieces.push_back(text);
    return pieces;
}

// `from` must not be empty, or the position would never advance.
Utf16 replaceAll(Utf16View text, Utf16View from, Utf16View to) {
    Rewriter rewriter(text);
    for (std::size_t at; (at = text.find(from, rewriter.position())) != npos;) {
        rewriter.replace(at, at + from.size(), to);
    }
    return rewriter.finish();
}

Utf16 normalizeNewlines(Utf16View text) {
    // Pairs go first; otherwise each would become two line feeds.
    Utf16 result = replaceAll(text, u"\r\n", u"\n");
    std::ranges::replace(result, u'\r', u'\n');
    return result;
}

Utf16 decimal(std::size_t number) {
    return to_utf16(std::to_string(number));
}

}  // namespace talvine::prepare
