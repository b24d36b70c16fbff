/*
 * Converts the LaTeX in a text in a single walk from left to right. `Conversion::run` passes each
 * delimited formula to `formula` and the text between to `bareText`, which works line by line: a
 * line that is LaTeX throughout becomes one formula, and from any other line `nextToken` cuts
 * single pieces. All these routes meet in `formula`, which keeps the counts and diagnostics of the
 * shared report and returns nothing on failure, so that its caller copies the source instead. The
 * compiled packages also decide how far a command reaches, so they must be ready before the scan
 * begins.
 */
#include "prepare/tex_packages/latex_conversion.hpp"

#include <algorithm>

#include "base/strings.hpp"
#include "prepare/cancel_token.hpp"
#include "prepare/formula/course_latex.hpp"
#include "prepare/formula/formula_glyphs.hpp"
#include "prepare/formula/formula_text.hpp"
#include "prepare/formula/grouping.hpp"
#include "prepare/formula/math_segments.hpp"
#include "prepare/tex/syntax.hpp"
#include "prepare/tex_packages/command_extent.hpp"

namespace talvine::prepare {
namespace {

/// Whether a trimmed line is LaTeX throughout, with no word of prose in it.
bool isBare(Utf16View line) {
    // Text arguments go first: if `command` ran before, "\text{if}" would lose only its "\text",
    // and the "if" left behind would count as prose. From "\frac{a}{b} = \sin x" no two adjacent
    // letters remain, so it is bare; "x^2 if y" keeps "if" and is not.
    static const Regex textArgument(R"(\\(?:text|operatorname|mathrm)\s*\{[^{}]*\})");
    static const Regex command(R"(\\[a-zA-Z]+|\\.)");
    static const Regex functionName(R"(\b(?:sin|cos|tan|log|ln|lim|max|min|det)\b)");
    static const Regex prose(R"([a-zA-Z]{2}|[^\x00-\x7f])");
    // A line such as "a + b" holds no word either, but without one of these characters nothing
    // marks it as LaTeX.
    if (line.find_first_of(u"\\^_") == npos) return false;
    Utf16 rest(line);
    for (const Regex* latex : {&textArgument, &command, &functionName}) {
        rest = latex->replace(rest, u"");
    }
    return !prose.occursIn(rest);
}

/// The line without a "\\" or "\\[2pt]" at its end, if it has one.
std::optional<Utf16View> withoutLineBreak(Utf16View line) {
    // Anchored at the end of the line, so one call removes one break; `bareLine` repeats it to
    // count them all.
    static const Regex lineBreak(R"(\\\\[ \t]*(?:\[[^\]]*\])?[ \t]*$)");
    const auto match = lineBreak.search(line, line.find(u"\\\\"));
    return match ? std::optional(line.substr(0, match->start())) : std::nullopt;
}

// The test looks at the end of the output so far, so pieces must be appended in their final order.
void appendFormula(Utf16& output, Utf16View formula) {
    if (readsAsRootIndex(output, formula)) output += u' ';
    output += formula;
}

/// A piece of LaTeX in a line of prose.
struct BareToken {
    enum class Kind { LineBreak, AsTyped, Formula };

    Kind kind;
    TextRange range;
    /// Without its backslash; empty for a base with scripts or a parenthesis.
    Utf16View command{};
    bool scriptedBase = false;

    /// Whether a slash beside it would otherwise divide only a part of what it converts to.
    bool isDivisionOperand(Utf16View converted) const {
        // A scripted base counts only if a script group is left after conversion, so this can be
        // asked only once the converted text is known.
        static constexpr Utf16View kCommands[] = {u"frac", u"dfrac", u"tfrac", u"sqrt"};
        return is_one_of(command, kCommands) || (scriptedBase && hasScriptGroup(converted));
    }
};

/// One walk over a text, which fills in a report.
class Conversion {
public:
    explicit Conversion(std::span<const TexPackage> packages)
        : packages_(CompiledTexPackages::compile(packages)),
          report_{.diagnostics = packages_.diagnostics()} {}

    // Moves the report out at the end, so an object serves for one run; the rvalue qualifier makes
    // callers say so.
    TexConversionReport run(Utf16View text) && {
        const MathScanOptions options{.packageCommandEnd = [this](Utf16View in, std::size_t at) {
            return packages_.bareCommandEnd(in, at);
        }};
        Utf16& output = report_.text;
        std::size_t position = 0;
        for (const MathSegment& segment : scanMathSegments(text, options)) {
            output += bareText(slice(text, position, segment.start));
            // A segment that is no formula never reaches `formula` and so appears in neither count
            // of the report.
            if (const auto converted = segment.isFormula ? formula(segment.text) : std::nullopt) {
                appendFormula(output, *converted);
            } else {
                output += segment.source(text);
            }
            position = segment.end;
        }
        output += bareText(text.substr(position));
        return std::move(report_);
    }

private:
    std::optional<Utf16> formula(Utf16View source) {
        std::optional<Utf16> text;
        // Without packages a formula that fails is only counted; with them the reason is recorded
        // too.
        if (packages_.isEmpty()) {
            text = formulaText(source);
        } else if (auto converted = packages_.convertFormula(source, report_.usedCommands)) {
            text = *std::move(converted);
        } else {
            report_.diagnostics.push_back(converted.error());
        }
        ++(text ? report_.converted : report_.fallbacks);
        return text;
    }

    Utf16 bareText(Utf16View text) {
        const std::vector<Utf16View> lines = split(text, u'\n');
        Utf16 output;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const bool last = i + 1 == lines.size();
            // Only the last line has no line feed after it, and `bareLine` needs to know this to
            // avoid doubling one.
            output += bareLine(lines[i], last);
            if (!last) output += u'\n';
        }
        return output;
    }

    Utf16 bareLine(Utf16View line, bool last) {
        static const Regex physicsCommand(R"(\\(?:dv|pdv|abs|norm)(?![A-Za-z]))");
        pollCancellation();
        // A line over budget is copied whole and leaves no trace in the counts.
        if (!withinMathBudget(line)) return Utf16(line);
        if (physicsCommand.search(line, line.find(u'\\'))) {
            const Utf16 normalized = normalizePhysicsLatex(line);
            // A changed line starts over from `bareText`. Returning an unchanged one at once is
            // what ends this recursion.
            return normalized == line ? normalized : bareText(normalized);
        }

        std::size_t breaks = 0;
        for (; const auto shorter = withoutLineBreak(line); ++breaks) {
            pollCancellation();
            line = *shorter;
        }
        // "x^2\\" before a line feed counts one break and adds none here, while as the last line
        // it adds one. With two breaks before a line feed, one is added and `bareText` supplies
        // the other.
        Utf16 output = isBare(trim(line)) ? wholeLine(line, last || breaks > 0) : bareTokens(line);
        // Before a line feed, the last break is there already.
        if (breaks > 0) output.append(last ? breaks : breaks - 1, u'\n');
        return output;
    }

    Utf16 wholeLine(Utf16View line, bool last) {
        auto converted = formula(trim(line));
        if (!converted) return Utf16(line);
        if (!last && converted->ends_with(u'\n')) converted->pop_back();
        // The formula was converted without its surrounding spaces, so they are put back from the
        // source to keep the indentation.
        return concat(line.substr(0, skipWhile(line, 0, isSpace)), *converted,
                      line.substr(trimEnd(line).size()));
    }

    Utf16 bareTokens(Utf16View line) {
        Utf16 output;
        std::size_t position = 0;
        while (const auto token = nextToken(line, position)) {
            const auto [start, end] = token->range;
            output += slice(line, position, start);
            position = end;

            const Utf16View source = token->range.in(line);
            const bool isFormula = token->kind == BareToken::Kind::Formula;
            if (const auto converted = isFormula ? formula(source) : std::nullopt) {
                appendFormula(output, token->isDivisionOperand(*converted)
                                          ? groupDivisionOperand(line, start, end, *converted)
                                          : *converted);
            } else {
                // A formula that failed and a token kept as typed both end here as their source.
                output += token->kind == BareToken::Kind::LineBreak ? u"\n" : source;
            }
        }
        return output.append(line.substr(position));
    }

    std::optional<BareToken> nextToken(Utf16View line, std::size_t from) const {
        // Group 1 is a command's name, groups 2 and 3 are a base and its scripts, and group 4 is
        // an opening parenthesis. The lookbehind keeps a base from starting inside a word: "2x^2"
        // matches whole, but "word_1" does not match at its "d".
        static const Regex bareCommand(
            R"(\\([a-zA-Z]+|[^a-zA-Z\n]))"
            R"(|(?<![\w])(\d*[a-zA-Z]|[0-9])((?:[_^](?:\{[^{}]*\}|\([^()]*\)|[a-zA-Z0-9]))+))"
            R"(|(\())");
        // Each alternative of the pattern needs one of these characters, so plain prose skips the
        // regex.
        if (line.find_first_of(u"\\^_(", from) == npos) return std::nullopt;
        const auto match = bareCommand.search(line, from);
        if (!match) return std::nullopt;
        TextRange range{match->start(), match->end()};
        if (match->has(1)) return commandToken(line, range, (*match)[1]);

        if (match->has(4)) {
            // If no script follows the parenthesis, the range stays at the "(" alone, and the next
            // search goes on inside it.
            const std::size_t close = tex::argumentEnd(line, range.start);
            // The script group of a base that is no LaTeX, as in "∑_(i=1)^(n)": converted alone
            // it would read as a base, and the scripts after it would tear.
            if (isOneOf(unitAt(line, range.start - 1), u"^_") && close > range.start) {
                return BareToken{BareToken::Kind::AsTyped, {range.start, scriptsEnd(line, close)}};
            }
            // "(a+b)^2" is one token.
            if (isOneOf(unitAt(line, close), u"^_")) range.end = scriptsEnd(line, close);
        }
        return BareToken{BareToken::Kind::Formula, range, {}, match->has(2)};
    }

    BareToken commandToken(Utf16View line, TextRange range, Utf16View name) const {
        if (name == u"\\") return {BareToken::Kind::LineBreak, range};
        // The maximum keeps the range from shrinking if the delimiter's end lies before the end of
        // the name.
        if (name == u"left") range.end = std::max(range.end, bareDelimiterEnd(line, range.start));

        // "use \frac to write" talks about the command.
        const std::size_t next = skipWhile(line, range.end, isSpace);
        // "\frac{a}{b}" has no space after the name and goes on as a formula. A space and then a
        // letter leave the command as typed, so "\frac a b" in prose is not converted either.
        if (argumentCount(name, packages_) > 0 && next > range.end &&
            is_ascii_letter(unitAt(line, next))) {
            return {BareToken::Kind::AsTyped, range};
        }
        range.end = commandEnd(line, range.end, name, packages_);
        return {BareToken::Kind::Formula, range, name};
    }

    // Must be declared before `report_`, whose initializer reads the diagnostics from it.
    const CompiledTexPackages packages_;
    TexConversionReport report_;
};

}  // namespace

Utf16 convertLatex(Utf16View text, std::span<const TexPackage> packages) {
    return convertLatexDetailed(text, packages).text;
}

TexConversionReport convertLatexDetailed(Utf16View text, std::span<const TexPackage> packages) {
    // The packages are compiled anew on each call.
    return Conversion(packages).run(text);
}

}  // namespace talvine::prepare
