#pragma once

#include <span>
#include <vector>

#include "base/result.hpp"
#include "prepare/text/text.hpp"

namespace talvine::prepare::tex {

/// A command or one character; empty at the end of the source.
struct Token {
    Utf16View text{};
    /// Blanks after a control word are no tokens, but chemistry needs them written back.
    bool blankAfter = false;
    /// Has its standard meaning, even if a macro has since taken its name.
    bool standard = false;

    bool isCommand() const { return text.size() > 1 && text[0] == u'\\'; }
    bool isControlWord() const { return isCommand() && is_ascii_letter(text[1]); }
    bool isBlank() const { return text.size() == 1 && isSpace(text[0]); }
};

using Tokens = std::vector<Token>;

/// Without comments. The tokens refer to `source`.
Tokens tokenize(Utf16View source);

/// Tokens that are still to be read, before which a macro's expansion can be put.
class TokenStream {
public:
    explicit TokenStream(std::span<const Token> tokens) { prepend(tokens); }

    bool atEnd() const { return reversed_.empty(); }
    void prepend(std::span<const Token> tokens);
    Token peek() const { return atEnd() ? Token{} : reversed_.back(); }
    Token take();
    void skipBlanks();
    /// Takes `text` if it comes next, after any blanks.
    bool accept(Utf16View text);

    /// A single token, or what a group holds.
    Result<Tokens> argument();
    /// What stands before the next `delimiter` outside braces, which is taken too. A lone group
    /// loses its braces.
    Result<Tokens> argumentUpTo(std::span<const Token> delimiter);

private:
    bool startsWith(std::span<const Token> tokens) const;
    /// One token, or a group with its braces.
    Result<> moveItemTo(Tokens& target);

    Tokens reversed_;
};

}  // namespace talvine::prepare::tex
