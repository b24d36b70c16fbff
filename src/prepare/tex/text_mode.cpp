/*
 * Parses text-mode arguments into nodes, as Parser methods that move position_ through source_.
 * textArgument wraps one atom in a row, and textAtom calls itself for the contents of a group.
 * Formulas inside the text go to inlineMathInText, which finds the closer, parses what lies before
 * it as nested math and steps past it.
 */
#include "prepare/tex/parser.hpp"
#include "prepare/tex/syntax.hpp"

namespace talvine::prepare::tex {

Result<Row> Parser::textArgument() {
    if (atRowEnd()) return syntaxError("Expected an argument");
    return rowOf(TRY(textAtom()));
}

Result<Node> Parser::textAtom() {
    return deeper([&]() -> Result<Node> {
        if (position_ == source_.size()) return syntaxError("Expected", u"}");
        const std::size_t start = position_;
        position_ = texTokenEnd(source_, start);
        if (position_ > start) {
            // texTokenEnd has advanced by at least two units, so the name is never empty and
            // name[0] can be read.
            const Utf16View name = slice(source_, start + 1, position_);
            if (name == u"(") return inlineMathInText(u"\\)");
            // Blanks after a control word only end its name. After a control symbol they stay and
            // count as text.
            if (is_ascii_letter(name[0])) position_ = skipWhile(source_, position_, isSpace);
            return parseTextCommand(*this, name);
        }

        const Utf16View character = codePointAt(source_, start);
        position_ += character.size();
        // Only a backslash at the very end of the source gets here, since any other would have
        // formed a token.
        if (character == u"\\") return syntaxError("Unexpected", character);
        if (character == u"$") return inlineMathInText(character);
        if (character == u"~") return Node{Symbol{u" "}};
        if (is_ascii_white_space(character[0])) {
            position_ = skipWhile(source_, position_, is_ascii_white_space);
            return Node{Symbol{u" "}};
        }
        if (character != u"{") return Node{Symbol{Utf16(character)}};

        Row content;
        // At the end of the source no "}" is found, so textAtom is called once more and reports it
        // missing. That is what ends the loop for an unclosed group.
        while (unitAt(source_, position_) != u'}') {
            content.children.push_back(TRY(textAtom()));
        }
        ++position_;
        return Node{std::move(content)};
    });
}

Result<Node> Parser::inlineMathInText(Utf16View closer) {
    // A group may hold more text, with formulas of its own.
    std::size_t end = position_;
    // Compares whole tokens, so the "\$" in "$a\$b$" does not close the formula.
    while (tokenAt(source_, end) != closer) {
        if (end >= source_.size()) return syntaxError("Expected", closer);
        if (source_[end] != u'{') {
            end += tokenAt(source_, end).size();
        } else if (const auto group = readTexArgument(source_, end)) {
            end = group->end;
        } else {
            return syntaxError("Expected", u"}");
        }
    }
    Row math = TRY(nested(slice(source_, position_, end)));
    position_ = end + closer.size();
    return Node{Style{std::move(math), Font{FontFamily::Math, FontShape::Italic}}};
}

}  // namespace talvine::prepare::tex
