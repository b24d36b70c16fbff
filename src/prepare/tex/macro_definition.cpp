/*
 * Reads the definitions of macros and carries out their calls. The three forms of definition all
 * end up as the same `Macro` of prefix, delimiters, optional default and body, so call() need not
 * know which form it came from. Each reader continues where the stream stands: readMacroName() has
 * to come first, then the reader for the rest.
 */
#include "prepare/tex/macro_definition.hpp"

#include "prepare/tex/parser.hpp"

namespace talvine::prepare::tex {
namespace {

constexpr Token kClosingBracket[] = {{u"]"}};
// Holds for the prefix too.
constexpr std::size_t kMaxDelimiterTokens = 16;

std::optional<std::size_t> digitOf(const Token& token) {
    if (!is_ascii_digit(unitAt(token.text, 0))) return std::nullopt;
    return token.text[0] - u'0';
}

Result<std::vector<Tokens>> readArguments(const Macro& macro, TokenStream& input) {
    if (!TRY(input.argumentUpTo(macro.prefix)).empty()) {
        return syntaxError("A call does not match its definition");
    }
    std::vector<Tokens> arguments;
    for (const Tokens& delimiter : macro.delimiters) {
        // Only the first parameter can have a default. With two parameters and the default `x`,
        // `\a{b}` gives x and b, while `\a[y]{b}` gives y and b.
        if (!arguments.empty() || !macro.firstDefault) {
            arguments.push_back(
                TRY(delimiter.empty() ? input.argument() : input.argumentUpTo(delimiter)));
        } else if (input.accept(u"[")) {
            arguments.push_back(TRY(input.argumentUpTo(kClosingBracket)));
        } else {
            arguments.push_back(*macro.firstDefault);
        }
    }
    return arguments;
}

}  // namespace

Result<Tokens> Macro::call(TokenStream& input, std::size_t maxTokens) const {
    const std::vector<Tokens> arguments = TRY(readArguments(*this, input));
    Tokens expansion;
    // Only the body is scanned for parameters. Arguments are copied in as they are, so a "#"
    // within one is not replaced here.
    for (TokenStream rest(body); !rest.atEnd();) {
        const Token token = rest.take();
        // "##" is the "#" of a definition inside this one.
        if (token.text != u"#" || rest.accept(u"#")) {
            expansion.push_back(token);
        } else {
            const std::size_t number = digitOf(rest.take()).value_or(0);
            if (number == 0 || number > arguments.size()) return syntaxError("No such parameter");
            const Tokens& argument = arguments[number - 1];
            expansion.insert(expansion.end(), argument.begin(), argument.end());
        }
        // Checked after each step, so the expansion overshoots the limit by no more than one
        // argument.
        if (expansion.size() > maxTokens) return syntaxError("Macros expand to too much");
    }
    return expansion;
}

Result<Token> readMacroName(TokenStream& input) {
    Tokens name = TRY(input.argument());
    std::erase_if(name, [](const Token& token) { return token.isBlank(); });
    if (name.size() != 1 || !name[0].isCommand()) return syntaxError("Expected a command name");
    return name[0];
}

Result<Macro> readDef(TokenStream& input) {
    Macro macro;
    while (!input.atEnd() && input.peek().text != u"{") {
        const Token token = input.take();
        if (token.text == u"#") {
            macro.delimiters.emplace_back();
            // The new delimiter is already counted, so the first parameter must be 1. A single
            // digit also ends the list at nine, and a token that is no digit matches no size.
            if (digitOf(input.take()) != macro.delimiters.size()) {
                return syntaxError("Parameters must be numbered in order");
            }
            continue;
        }
        // In `(#1,#2){…}` the prefix is "(", and the delimiters are "," and ")".
        Tokens& delimiter = macro.delimiters.empty() ? macro.prefix : macro.delimiters.back();
        if (token.text == u"}" || delimiter.size() == kMaxDelimiterTokens) {
            return syntaxError("Expected", u"{");
        }
        delimiter.push_back(token);
    }
    macro.body = TRY(input.argument());
    return macro;
}

Result<Macro> readNewCommand(TokenStream& input) {
    Macro macro;
    if (input.accept(u"[")) {
        input.skipBlanks();
        const auto count = digitOf(input.take());
        if (!count || !input.accept(u"]")) return syntaxError("Expected a number of parameters");
        // Empty delimiters: each argument is one token or group.
        macro.delimiters.resize(*count);
        if (input.accept(u"[")) macro.firstDefault = TRY(input.argumentUpTo(kClosingBracket));
    }
    macro.body = TRY(input.argument());
    return macro;
}

Result<Macro> readMathOperator(TokenStream& input, bool hasLimits) {
    Macro macro{.body = tokenize(hasLimits ? u"\\operatorname*{" : u"\\operatorname{")};
    const Tokens word = TRY(input.argument());
    macro.body.insert(macro.body.end(), word.begin(), word.end());
    macro.body.push_back({u"}"});
    return macro;
}

}  // namespace talvine::prepare::tex
