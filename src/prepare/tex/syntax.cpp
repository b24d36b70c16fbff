#include "prepare/tex/syntax.hpp"

#include "base/strings.hpp"

namespace talvine::prepare::tex {

std::size_t texTokenEnd(Utf16View text, std::size_t index) {
    if (unitAt(text, index) != u'\\' || index + 1 == text.size()) return index;
    return std::max(index + 2, skipWhile(text, index + 1, is_ascii_letter));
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
    int brackets = 1;
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        const bool countsBrackets = optional && braces == 0;
        bool closes = false;
        switch (text[i]) {
            case u'\\': ++i; break;
            case u'{': ++braces; break;
            case u'}':
                if (countsBrackets) return std::nullopt;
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
        position = token->end;
        const bool opaque = isTextCommand(command) || command == u"\\begin" ||
                            command == u"\\end" || (command == u"\\ce" && !chemistry);
        if (!opaque) {
            commands.push_back(*token);
        } else if (const auto argument = readTexArgument(text, position)) {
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
            if (++depth > limit) return true;
        } else if (text[i] == u'}') {
            --depth;
        }
    }
    return false;
}

}  // namespace talvine::prepare::tex
