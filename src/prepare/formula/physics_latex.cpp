/*
 * Rewrites \abs, \norm, \dv and \pdv into plain LaTeX built from \left, \right and \frac.
 * rewriteFragment walks the commands of a text and hands these four to helpers, which call it
 * again for their arguments, so nested commands are converted too. The result is all or nothing:
 * one command that cannot be converted makes each enclosing level return nullopt, and
 * normalizePhysicsLatex then gives back the text unchanged.
 */
#include "base/strings.hpp"
#include "prepare/formula/course_latex.hpp"
#include "prepare/tex/syntax.hpp"
#include "prepare/text/regex.hpp"

namespace talvine::prepare {
namespace {

constexpr std::size_t kMaxTextLength = 32'768;
// The text itself is depth 0, so sixteen commands may enclose one another; the argument of a
// seventeenth is refused.
constexpr int kMaxCommandDepth = 16;
/// From the opening brace to the closing one.
constexpr std::size_t kMaxGroupLength = 4096;
constexpr int kMaxBraceDepth = 16;

// Their arguments are stepped over, so a \dv inside \text{...} stays as written.
constexpr Utf16View kOpaqueCommands[] = {u"\\text",   u"\\textrm",       u"\\textbf", u"\\textit",
                                         u"\\texttt", u"\\operatorname", u"\\ce"};

struct Rewrite {
    Utf16 latex;
    std::size_t end;
};

std::optional<Utf16> rewriteFragment(Utf16View text, int depth);

std::optional<tex::TexArgument> readGroup(Utf16View text, std::size_t index) {
    const std::size_t open = skipWhile(text, index, isSpace);
    // Only the tail is cut off, so the group's end remains an offset into the full text. The extra
    // unit admits a closing brace exactly kMaxGroupLength after the opening one.
    const auto group = tex::readTexArgument(text.substr(0, open + kMaxGroupLength + 1), open);
    // The group's own braces are the first level, hence the minus one.
    if (group && tex::bracesNestDeeperThan(group->text, kMaxBraceDepth - 1)) return std::nullopt;
    return group;
}

/// \abs and \norm.
std::optional<Rewrite> rewriteBars(Utf16View text, std::size_t index, Utf16View bar, int depth) {
    const auto group = readGroup(text, index);
    if (!group || isAllSpace(group->text)) return std::nullopt;
    const auto body = rewriteFragment(group->text, depth + 1);
    if (!body) return std::nullopt;
    return Rewrite{concat(u"\\left", bar, u"{", *body, u"}\\right", bar), group->end};
}

// The pattern must reach the end of the text: x, \theta and x_{10} pass, x^2 and xy do not.
bool isVariable(Utf16View text) {
    static const Regex variable(R"((?:[A-Za-zΑ-Ωα-ωϑϕϖϱϵϰ]|\\[A-Za-z]+))"
                                R"((?:_(?:[A-Za-z0-9]|\{(?:[A-Za-z0-9]{1,16}|\\[A-Za-z]+)\}))?$)");
    return variable.matchAt(text).has_value();
}

/// \dv and \pdv, with `d` as their differential.
std::optional<Rewrite> rewriteDerivative(Utf16View text, std::size_t index, Utf16View d,
                                         int depth) {
    static const Regex order(R"(\s*\[([1-9]\d?|[A-Za-z])\])");
    Utf16 power;
    if (const auto match = order.matchAt(text, index)) {
        // An order of 1 is dropped, since a first derivative is written without a power.
        if ((*match)[1] != u"1") power = match->format(u"^{$1}");
        index = match->end();
    }

    const auto first = readGroup(text, index);
    if (!first || isAllSpace(first->text)) return std::nullopt;
    const auto second = readGroup(text, first->end);
    // With a single group, that group is the variable and the numerator holds the differential
    // alone. If a second group was refused for its size or depth, its brace is still next and the
    // test below rejects the command.
    const tex::TexArgument& last = second ? *second : *first;
    const Utf16View variable = trim(last.text);
    // A further bracket would be one of the package's other forms, which mean something else.
    if (isOneOf(unitAt(text, skipWhile(text, last.end, isSpace)), u"{([") ||
        !isVariable(variable)) {
        return std::nullopt;
    }

    Utf16 function;
    if (second) {
        const auto rewritten = rewriteFragment(first->text, depth + 1);
        if (!rewritten) return std::nullopt;
        function = concat(u"{", *rewritten, u"}");
    }
    // \dv[2]{f}{x} becomes \frac{\mathrm{d}^{2}{f}}{\mathrm{d}{x}^{2}}.
    return Rewrite{
        concat(u"\\frac{", d, power, function, u"}{", d, u"{", variable, u"}", power, u"}"),
        last.end};
}

std::optional<Utf16> rewriteFragment(Utf16View text, int depth) {
    if (depth > kMaxCommandDepth) return std::nullopt;
    Rewriter rewriter(text);
    std::size_t position = 0;
    while (const auto token = tex::findTexToken(text, position)) {
        const Utf16View command = token->in(text);
        position = token->end;

        std::optional<Rewrite> rewrite;
        if (command == u"\\abs" || command == u"\\norm") {
            rewrite = rewriteBars(text, position, command == u"\\abs" ? u"|" : u"\\Vert", depth);
        } else if (command == u"\\dv" || command == u"\\pdv") {
            const Utf16View d = command == u"\\dv" ? u"\\mathrm{d}" : u"\\partial";
            rewrite = rewriteDerivative(text, position, d, depth);
        } else {
            if (!is_one_of(command, kOpaqueCommands)) continue;
            if (const auto group = readGroup(text, position)) position = group->end;
            continue;
        }
        if (!rewrite) return std::nullopt;
        rewriter.replace(token->start, rewrite->end, rewrite->latex);
        // The arguments were already rewritten by the recursive call, so the walk resumes behind
        // them and the replacements never overlap.
        position = rewrite->end;
    }
    return rewriter.finish();
}

}  // namespace

Utf16 normalizePhysicsLatex(Utf16View text) {
    if (text.size() > kMaxTextLength) return Utf16(text);
    return rewriteFragment(text, 0).value_or(Utf16(text));
}

}  // namespace talvine::prepare
