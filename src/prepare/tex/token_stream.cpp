/*
 * Splits LaTeX into tokens and serves them as a stream that macro expansions can be put back into.
 * The stream keeps its tokens in reverse, so taking one and prepending others both happen at the
 * end of the vector. argument and argumentUpTo are built on moveItemTo, which moves one token or
 * one balanced group.
 */
#include "prepare/tex/token_stream.hpp"

#include <algorithm>

#include "prepare/tex/parser.hpp"
#include "prepare/tex/syntax.hpp"

namespace talvine::prepare::tex {
namespace {

// Needs a non-empty item whose closing brace, if it starts with "{", is its last token. moveItemTo
// delivers just that.
Tokens withoutBraces(Tokens item) {
    if (item.front().text != u"{") return item;
    return {item.begin() + 1, item.end() - 1};
}

}  // namespace

Tokens tokenize(Utf16View source) {
    Tokens tokens;
    for (std::size_t at = 0; at < source.size();) {
        if (isCommentAt(source, at)) {
            // Takes the line feed along with the comment. isCommentAt has made sure that there is
            // one, so `at` does not pass the end.
            at = lineEnd(source, at) + 1;
            continue;
        }
        Token token{tokenAt(source, at)};
        at += token.text.size();
        if (token.isControlWord()) {
            token.blankAfter = isSpace(unitAt(source, at));
            at = skipWhile(source, at, isSpace);
        }
        tokens.push_back(token);
    }
    return tokens;
}

void TokenStream::prepend(std::span<const Token> tokens) {
    // The last token goes in first: putting "a b" before "c" stores c, b, a, and "a" is at the
    // back, ready to be taken.
    reversed_.insert(reversed_.end(), tokens.rbegin(), tokens.rend());
}

Token TokenStream::take() {
    const Token token = peek();
    if (!atEnd()) reversed_.pop_back();
    return token;
}

void TokenStream::skipBlanks() {
    while (peek().isBlank()) {
        take();
    }
}

bool TokenStream::accept(Utf16View text) {
    // Looks past the blanks without taking them, so a failed match leaves the stream as it was.
    const auto next = std::find_if_not(reversed_.rbegin(), reversed_.rend(),
                                       [](const Token& token) { return token.isBlank(); });
    if (next == reversed_.rend() || next->text != text) return false;
    skipBlanks();
    take();
    return true;
}

Result<Tokens> TokenStream::argument() {
    skipBlanks();
    if (isTokenMark(unitAt(peek().text, 0))) return syntaxError("Expected a braced argument");
    Tokens item;
    TRY(moveItemTo(item));
    return withoutBraces(std::move(item));
}

Result<Tokens> TokenStream::argumentUpTo(std::span<const Token> delimiter) {
    Tokens tokens;
    std::size_t items = 0;
    // Groups move as a whole, so a delimiter inside braces is not seen. Counting the items tells
    // "{a}", which loses its braces, from "{a}{b}", which keeps them.
    for (; !startsWith(delimiter); ++items) {
        TRY(moveItemTo(tokens));
    }
    reversed_.resize(reversed_.size() - delimiter.size());
    return items == 1 ? withoutBraces(std::move(tokens)) : tokens;
}

bool TokenStream::startsWith(std::span<const Token> tokens) const {
    return tokens.size() <= reversed_.size() &&
           std::equal(tokens.begin(), tokens.end(), reversed_.rbegin(),
                      [](const Token& a, const Token& b) { return a.text == b.text; });
}

Result<> TokenStream::moveItemTo(Tokens& target) {
    int depth = 0;
    do {
        const Token token = take();
        if (token.text == u"{") ++depth;
        if (token.text == u"}") --depth;
        // An empty token means the stream ran out, so an unclosed group fails here instead of
        // looping on. Tokens taken before the failure are not put back.
        if (token.text.empty() || depth < 0) return syntaxError("Expected an argument");
        target.push_back(token);
    } while (depth > 0);
    return {};
}

}  // namespace talvine::prepare::tex
