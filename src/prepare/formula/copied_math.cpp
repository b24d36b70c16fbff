/*
 * Recognises copied math at a given index and rebuilds its LaTeX, mostly by measuring runs of
 * backslashes. copiedMath takes the length of the opening run as the factor by which copying
 * multiplied them, and restoreCopiedBody shortens the runs inside accordingly. Flattened sums are
 * rewritten last, and only in a body that holds no commands.
 */
#include "prepare/formula/copied_math.hpp"

#include <algorithm>

#include "prepare/formula/formula_glyphs.hpp"
#include "prepare/text/regex.hpp"

namespace talvine::prepare {
namespace {

constexpr Utf16View kSumLatex = u"\\sum_{$1}^{$2}";

const Regex& linearSum() {
    static const Regex pattern(R"(∑\\?_\(([^(){}\\\r\n]+)\)\^\(([^(){}\\\r\n]+)\))");
    return pattern;
}

bool hasRows(Utf16View body) {
    static const Regex rowEnvironment(R"(\\begin\{(?:aligned|cases|[pbBvV]?matrix|array)\})");
    return rowEnvironment.occursIn(body);
}

MathSegment formulaAt(const Match& match, Utf16 latex) {
    return {match.start(), match.end(), std::move(latex), true};
}

/// Only a body that holds no LaTeX of its own is taken for flattened text.
Utf16 rewriteLinearSums(Utf16View body) {
    // A backslash before an underscore does not count as a command, since "\_" is itself a trace
    // of copying.
    static const Regex command(R"(\\(?!_))");
    if (!contains(body, u"∑") || command.occursIn(body)) return Utf16(body);
    return linearSum().replace(body, kSumLatex);
}

/// "\sum\_{i}" becomes "\sum_{i}". Row breaks are matched too, so that none is taken apart.
Utf16 restoreCopiedSubscripts(Utf16View body) {
    static const Regex copiedSubscript(
        R"(\\\\|(\\(?:lim|liminf|limsup|sum|prod|int|right(?:\||\\(?:[|]|rvert|rVert)))))"
        R"((?:\\|\\{3})_(?=[{a-zA-Z0-9]|\\[a-zA-Z]))");
    // Group 1 is set only for an operator with its extra backslashes; a matched row break is put
    // back unchanged.
    return copiedSubscript.replace(
        body, [](const Match& match) { return match.format(match.has(1) ? u"$1_" : u"$0"); });
}

struct SlashRun {
    std::size_t start;
    std::size_t length;
    /// The unit after the run.
    char16_t next;
};

std::vector<SlashRun> slashRuns(Utf16View body) {
    std::vector<SlashRun> runs;
    for (std::size_t start = body.find(u'\\'); start != npos;) {
        const std::size_t end = runEnd(body, start, u'\\');
        runs.push_back({start, end - start, unitAt(body, end)});
        start = body.find(u'\\', end);
    }
    return runs;
}

/// The length that a run had before a copy that multiplied only some backslashes by `width`.
std::size_t unevenlyCopiedLength(const SlashRun& run, std::size_t width, bool rows) {
    // With a width of 2, "\\," becomes "\,".
    if (run.next == u',' && run.length == width) return 1;
    // In a body with rows and a width of 2, runs of four, and runs of three or five before a
    // space, shrink to the two of a row break. Other runs keep their length.
    const bool beforeSpace =
        run.next == u' ' && (run.length == width + 1 || run.length == 2 * width + 1);
    return rows && (run.length == 2 * width || beforeSpace) ? 2 : run.length;
}

Utf16 restoreCopiedBody(Utf16View body, std::size_t width) {
    const std::vector<SlashRun> runs = slashRuns(body);
    // Uniform means that one factor explains every run: at least one stands before a letter with
    // exactly `width` backslashes, and all are multiples of it. With a width of 2, runs of 2 and 4
    // become 1 and 2.
    const bool uniform =
        std::ranges::any_of(runs,
                            [&](const SlashRun& run) {
                                return run.length == width && is_ascii_letter(run.next);
                            }) &&
        std::ranges::all_of(runs, [&](const SlashRun& run) { return run.length % width == 0; });
    const bool rows = hasRows(body);

    Rewriter rewriter(body);
    for (const SlashRun& run : runs) {
        const std::size_t length =
            uniform ? run.length / width : unevenlyCopiedLength(run, width, rows);
        rewriter.replace(run.start, run.start + run.length, Utf16(length, u'\\'));
    }
    const Utf16 restored = rewriter.finish();
    return rewriteLinearSums(uniform ? restored : restoreCopiedSubscripts(restored));
}

/// Whether a copied "[" is that of a row break such as "\\[2pt]".
bool opensSpacing(Utf16View text, const Match& delimiter) {
    static const Regex spacingArgument(
        R"([ \t]*[+-]?(?:(?:\d+(?:\.\d*)?|\.\d+)[ \t]*(?:[a-zA-Z]+|\\[a-zA-Z]+)|\\[a-zA-Z]+))"
        R"([ \t]*\])");
    return delimiter[2] == u"[" && spacingArgument.matchAt(text, delimiter.end());
}

}  // namespace

std::optional<MathSegment> copiedSum(Utf16View text, std::size_t index) {
    static const Regex raisedSum(R"(∑\(([a-zA-Z][ \t]*=[ \t]*\d+)\)([⁰¹²³⁴⁵⁶⁷⁸⁹ⁿ]+))");
    if (const auto match = linearSum().matchAt(text, index)) {
        return formulaAt(*match, match->format(kSumLatex));
    }
    const auto match = raisedSum.matchAt(text, index);
    if (!match) return std::nullopt;
    return formulaAt(*match,
                     concat(u"\\sum_{", (*match)[1], u"}^{", fromSuperscript((*match)[2]), u"}"));
}

std::optional<MathSegment> copiedLimit(Utf16View text, std::size_t index) {
    static const Regex limit(R"(lim(?:[ \t]*_[ \t]*|[ \t]+)([a-zA-Zα-ω])[ \t]*→[ \t]*([+−-]?∞))");
    if (!startsAt(text, index, u"lim")) return std::nullopt;
    // Keeps words that merely end in "lim" from matching: only the start of the text, white space
    // or "=" may come before.
    if (index > 0 && !isOneOf(text[index - 1], u" \t\r\n=")) return std::nullopt;
    const auto match = limit.matchAt(text, index);
    if (!match) return std::nullopt;
    return formulaAt(*match, match->format(u"\\lim_{$1\\to$2}"));
}

std::optional<MathSegment> copiedMath(Utf16View text, std::size_t index) {
    static const Regex delimiter(R"((?<!\\)(\\{2}|\\{4})([\[\]()]))");
    const auto opener = delimiter.matchAt(text, index);
    if (!opener || !isOneOf((*opener)[2][0], u"[(") || opensSpacing(text, *opener)) {
        return std::nullopt;
    }
    const bool display = (*opener)[2] == u"[";

    // The first delimiter that is not row spacing must be the matching closer, so another opener
    // in between ends the search with nothing.
    auto closer = delimiter.next(*opener);
    while (closer && opensSpacing(text, *closer)) {
        closer = delimiter.next(*closer);
    }
    if (!closer || (*closer)[2] != (display ? u"]" : u")")) return std::nullopt;
    const Utf16View body = slice(text, opener->end(), closer->start());
    if (contains(body, u"`") || (!display && contains(body, u"\n"))) return std::nullopt;

    // An unequal closer or a body over the budget still consumes the whole span, but the body is
    // then passed on unchanged and not as a formula.
    const std::size_t width = (*opener)[1].size();
    const bool isFormula = (*closer)[1].size() == width && withinMathBudget(body);
    return MathSegment{index, closer->end(),
                       isFormula ? restoreCopiedBody(body, width) : Utf16(body), isFormula,
                       display};
}

Utf16 restoreDelimitedBody(Utf16View body, bool display) {
    static const Regex copiedAlignedRow(R"((?<!\\)\\{3}[ \t]+&)");
    // Intact delimiters say nothing about the body, so several signs must agree before it is
    // repaired: a display with rows, a run of exactly three backslashes before "&", and a copied
    // subscript.
    const bool copied = display && contains(body, u"\\\\\\") && hasRows(body) &&
                        copiedAlignedRow.occursIn(body) && restoreCopiedSubscripts(body) != body;
    // Three is no multiple of 2, so the repair takes the uneven path, where three before a space
    // become two.
    return copied ? restoreCopiedBody(body, 2) : rewriteLinearSums(body);
}

}  // namespace talvine::prepare
