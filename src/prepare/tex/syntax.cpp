/*
 * Finds where LaTeX commands, arguments and comments begin and end, working with indices into a
 * UTF-16 view and changing nothing. texTokenEnd is the base on which tokenAt, argumentEnd and
 * findTexToken stand, and expandableCommands joins findTexToken with readTexArgument to walk a
 * whole formula. A failed read shows as the unchanged index or as an empty optional, so a caller
 * that loops has to check that it made progress.
 */
#include "prepare/tex/syntax.hpp"

#include "base/strings.hpp"

namespace talvine::prepare::tex {
namespace {

constexpr Utf16View kTwoArgumentCommands[] = {u"frac",   u"dfrac",  u"tfrac",   u"binom",
                                              u"dbinom", u"tbinom", u"overset", u"underset",
                                              u"SI",     u"qty"};
// The index in "\sqrt[3]{x}" is not counted here; standardCommandEnd reads it separately.
constexpr Utf16View kOneArgumentCommands[] = {
    u"sqrt",         u"boxed",    u"fbox",      u"text",      u"mathrm", u"mathbb",
    u"mathcal",      u"mathfrak", u"mathbf",    u"mathit",    u"mathsf", u"mathtt",
    u"operatorname", u"bar",      u"overline",  u"underline", u"hat",    u"widehat",
    u"vec",          u"tilde",    u"widetilde", u"dot",       u"ddot",   u"underbrace",
    u"overbrace",    u"breve",    u"acute",     u"grave",     u"check",  u"ce",
    u"si",           u"unit",     u"num",
};

}  // namespace

std::size_t texTokenEnd(Utf16View text, std::size_t index) {
    // A backslash that ends the text is no token. findTexToken passes npos on when its search
    // fails, which relies on unitAt giving no backslash out of range.
    if (unitAt(text, index) != u'\\' || index + 1 == text.size()) return index;
    // For "\frac12" the letters end at index 5, which wins over 2. For "\," no letter follows, so
    // skipWhile stays at 1 and the maximum gives 2.
    return std::max(index + 2, skipWhile(text, index + 1, is_ascii_letter));
}

Utf16View tokenAt(Utf16View text, std::size_t index) {
    const std::size_t end = texTokenEnd(text, index);
    return end > index ? slice(text, index, end) : codePointAt(text, index);
}

bool isCommentAt(Utf16View text, std::size_t index) {
    // People write "50%" unescaped, and a comment that swallowed the rest of the formula would
    // lose it silently. So a comment needs a line feed to end it, and no digit before it.
    return unitAt(text, index) == u'%' && !is_ascii_digit(unitAt(text, index - 1)) &&
           lineEnd(text, index) < text.size();
}

std::size_t standardArgumentCount(Utf16View name) {
    if (is_one_of(name, kTwoArgumentCommands)) return 2;
    return is_one_of(name, kOneArgumentCommands) ? 1 : 0;
}

std::size_t argumentEnd(Utf16View text, std::size_t index) {
    static constexpr Utf16View kOpeners = u"{[(";
    static constexpr Utf16View kClosers = u"}])";
    if (index >= text.size() || isSpace(text[index])) return index;
    const std::size_t kind = kOpeners.find(text[index]);
    if (kind == npos) {
        // For an ordinary character texTokenEnd makes no progress, and the code point's size
        // decides, so a surrogate pair stays whole.
        return std::max(texTokenEnd(text, index), index + codePointAt(text, index).size());
    }

    // Only the kind of bracket that opened the group is counted: "{[}" ends at index 3.
    int depth = 0;
    for (std::size_t i = index; i < text.size(); ++i) {
        if (text[i] == u'\\') {
            // Steps over the escaped unit, so "{\}}" ends at index 4 and not at the escaped brace.
            ++i;
        } else if (text[i] == kOpeners[kind]) {
            ++depth;
        } else if (text[i] == kClosers[kind] && --depth == 0) {
            return i + 1;
        }
    }
    return index;
}

std::optional<TextRange> findTexToken(Utf16View text, std::size_t from) {
    const std::size_t start = text.find(u'\\', from);
    const std::size_t end = texTokenEnd(text, start);
    if (end == start) return std::nullopt;
    return TextRange{start, end};
}

std::optional<TexArgument> readTexArgument(Utf16View text, std::size_t start, ArgumentForm form) {
    const bool optional = form == ArgumentForm::Optional;
    const std::size_t open = skipWhile(text, start, isSpace);
    if (unitAt(text, open) != (optional ? u'[' : u'{')) return std::nullopt;

    int braces = 0;
    // The opening bracket has been read already. In an option the count therefore starts at 1,
    // while a braced argument ends at the first "}" met with `braces` at 0.
    int brackets = 1;
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        // Brackets inside braces are plain content: "[{]}]" gives "{]}" as the option's text.
        const bool countsBrackets = optional && braces == 0;
        bool closes = false;
        switch (text[i]) {
            case u'\\': ++i; break;
            case u'{': ++braces; break;
            case u'}':
                // This brace closes a group around the option, so the option itself was never
                // closed.
                if (countsBrackets) return std::nullopt;
                // Compares before it decrements. In "{a{b}c}" the inner "}" sees 1 and the scan
                // goes on; the last one sees 0 and closes.
                closes = braces-- == 0;
                break;
            case u'[': brackets += countsBrackets ? 1 : 0; break;
            case u']': closes = countsBrackets && --brackets == 0; break;
            default: break;
        }
        if (closes) return TexArgument{slice(text, open + 1, i), i + 1};
    }
    return std::nullopt;
}

bool isTextCommand(Utf16View command) {
    static constexpr Utf16View kCommands[] = {u"\\text",   u"\\textrm", u"\\textbf",
                                              u"\\textit", u"\\texttt", u"\\verb"};
    return is_one_of(command, kCommands);
}

std::vector<TextRange> expandableCommands(Utf16View text, bool chemistry) {
    std::vector<TextRange> commands;
    std::size_t position = 0;
    while (const auto token = findTexToken(text, position)) {
        const Utf16View command = token->in(text);
        // Moving on before the command is judged lets the loop advance even when an opaque command
        // has no readable argument. The ranges come out in ascending order without overlap, which
        // Expansion::expand needs for its left-to-right rewriting.
        position = token->end;
        const bool opaque = isTextCommand(command) || command == u"\\begin" ||
                            command == u"\\end" || (command == u"\\ce" && !chemistry);
        if (!opaque) {
            commands.push_back(*token);
        } else if (const auto argument = readTexArgument(text, position)) {
            // Jumps over the whole argument, so "\text{\R}" yields neither command.
            position = argument->end;
        }
    }
    return commands;
}

bool bracesNestDeeperThan(Utf16View text, int limit) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\') {
            ++i;
        } else if (text[i] == u'{') {
            // Stops at the first brace that is too deep: "{{a}}" with a limit of 1 returns at the
            // second one.
            if (++depth > limit) return true;
        } else if (text[i] == u'}') {
            --depth;
        }
    }
    return false;
}

}  // namespace talvine::prepare::tex
