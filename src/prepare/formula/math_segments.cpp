/*
 * Walks a text once from left to right and cuts out formulas, along with stretches such as code,
 * markers, paths and links in which no formula may be sought. At each position the scan first
 * tries package commands and bare \left pairs, then asks the detector for a segment, and only then
 * counts a brace and steps on. Segments therefore come out in text order without overlap, and
 * braces inside them do not affect the depth. A segment whose formula is unclosed or over budget
 * is still returned, but not marked as a formula.
 */
#include "prepare/formula/math_segments.hpp"

#include "prepare/cancel_token.hpp"
#include "prepare/formula/copied_math.hpp"
#include "prepare/formula/verbatim_spans.hpp"
#include "prepare/tex/syntax.hpp"
#include "prepare/text/regex.hpp"

namespace talvine::prepare {
namespace {

// Counted in UTF-16 units, and inclusive: 16,000 units pass, 16,001 do not.
constexpr std::size_t kMaxFormulaLength = 16'000;
constexpr int kMaxBraceDepth = 64;
constexpr std::size_t kMaxEnvironmentDepth = 64;
// A tag that does not fit in this window is passed over like any other command while the end of an
// environment is sought.
constexpr std::size_t kMaxEnvironmentTagLength = 100;

struct Delimiter {
    Utf16View opening;
    Utf16View closing;
    bool display;

    bool isInlineDollar() const { return opening == u"$"; }
};

/// In the order in which they are tried.
constexpr Delimiter kDelimiters[] = {
    {u"$$", u"$$", true}, {u"$", u"$", false}, {u"\\[", u"\\]", true}, {u"\\(", u"\\)", false}};

// The check after the word keeps \left from matching the start of \leftarrow.
bool isWordAt(Utf16View text, std::size_t index, Utf16View word) {
    return startsAt(text, index, word) && !isWordUnit(unitAt(text, index + word.size()));
}

/// Group 1 is "begin" or "end", group 2 the name.
std::optional<Match> environmentTag(Utf16View window) {
    static const Regex tag(R"(\\(begin|end)\{([a-zA-Z][a-zA-Z0-9*]*)\})");
    // A cheap test that spares the regex at other commands.
    if (!window.starts_with(u"\\begin") && !window.starts_with(u"\\end")) return std::nullopt;
    return tag.matchAt(window);
}

// Expects the index just behind the opening tag of the named environment and returns the one just
// behind its matching \end. A wrong name in an \end, or a \begin while 64 environments are open,
// gives up with nullopt.
std::optional<std::size_t> environmentEnd(Utf16View text, std::size_t index, Utf16View name) {
    std::vector<Utf16View> open{name};
    while ((index = text.find_first_of(u"%\\", index)) != npos) {
        if (text[index] == u'%') {
            // An escaped percent sign is text; a bare one starts a comment, in which an \end must
            // not close anything.
            index = isEscaped(text, index) ? index + 1 : lineEnd(text, index);
            continue;
        }
        const auto tag = environmentTag(text.substr(index, kMaxEnvironmentTagLength));
        if (!tag) {
            // A line break is taken as a pair, or its second backslash could form a false \end
            // with the letters after it.
            index += startsAt(text, index, u"\\\\") ? 2 : 1;
            continue;
        }
        index += tag->end();
        if ((*tag)[1] == u"begin") {
            if (open.size() == kMaxEnvironmentDepth) break;
            open.push_back((*tag)[2]);
        } else {
            if (open.back() != (*tag)[2]) break;
            open.pop_back();
            if (open.empty()) return index;
        }
    }
    return std::nullopt;
}

/// Where the search for a closing delimiter stopped, and whether that is one.
struct Closing {
    std::size_t position;
    bool found;
};

Closing closingDelimiter(Utf16View text, std::size_t index, const Delimiter& delimiter) {
    for (; index < text.size(); ++index) {
        if (delimiter.isInlineDollar()) {
            // Inline math does not cross a line, so the line break becomes the stopping position.
            if (text[index] == u'\n' || text[index] == u'\r') break;
            // A dollar next to another dollar is no closer: in $x$$y$ the body runs on to the last
            // one and is x$$y.
            if (text[index - 1] == u'$' || unitAt(text, index + 1) == u'$') continue;
        }
        if (startsAt(text, index, delimiter.closing) && !isEscaped(text, index))
            return {index, true};
    }
    return {index, false};
}

/// Recognises the segment that starts at one position of a text.
class SegmentDetector {
public:
    explicit SegmentDetector(Utf16View text) : text_(text), links_(text) {}

    /// Inside braces, the forms of copied math are ordinary LaTeX.
    std::optional<MathSegment> segmentAt(std::size_t index, bool insideBraces) {
        const char16_t unit = text_[index];
        // Code and markers come before everything else, so that dollars and backslashes inside
        // them open no formula.
        if (unit == u'`' || startsAt(text_, index, u"~~~"))
            return span(index, codeEnd(text_, index));
        if (unit == u'⟦') return span(index, markerEnd(text_, index));
        if (!insideBraces) {
            if (auto copied = copiedFormAt(index)) return copied;
        }

        const char16_t before = unitAt(text_, index - 1);
        const bool atBoundary = index == 0 || isSpace(before) || isOneOf(before, u"\"'([{:：，；");
        // In the middle of a word only these units can still begin something, and the others skip
        // the path and link tests.
        if (!atBoundary && !isOneOf(unit, u"hf\\$![")) return std::nullopt;
        if (const auto end = pathEnd(text_, index, atBoundary)) return span(index, *end);
        if (const auto end = links_.endAt(index)) return span(index, *end);

        if (!isOneOf(unit, u"\\$") || startsAt(text_, index, u"\\\\") || isEscaped(text_, index)) {
            return std::nullopt;
        }
        return mathAt(index);
    }

private:
    MathSegment span(std::size_t start, std::size_t end) const {
        return {start, end, Utf16(slice(text_, start, end))};
    }

    /// A span that is its own formula, provided that it has an end.
    MathSegment wholeFormula(std::size_t start, std::optional<std::size_t> end) const {
        // Without an end the segment takes the rest of the text and is not a formula.
        MathSegment segment = span(start, end.value_or(text_.size()));
        segment.isFormula = end && withinMathBudget(segment.text);
        return segment;
    }

    std::optional<MathSegment> copiedFormAt(std::size_t index) const {
        if (text_[index] == u'∑') return copiedSum(text_, index);
        if (text_[index] == u'l') return copiedLimit(text_, index);
        if (startsAt(text_, index, u"\\\\")) return copiedMath(text_, index);
        return std::nullopt;
    }

    std::optional<MathSegment> mathAt(std::size_t index) const {
        static const Regex boxedCommand(R"(\\(?:boxed|fbox)\s*\{)");
        for (const Delimiter& delimiter : kDelimiters) {
            // The double dollar has to be tried before the single one, which would match its first
            // half.
            if (startsAt(text_, index, delimiter.opening)) return delimitedMath(index, delimiter);
        }
        const Utf16View window = scanWindow(text_, index);
        if (const auto match = boxedCommand.matchAt(window)) {
            // The match includes the brace, so one unit back is where the argument opens.
            const auto body = tex::readTexArgument(text_, index + match->end() - 1);
            return wholeFormula(index, body ? std::optional(body->end) : std::nullopt);
        }
        const auto tag = environmentTag(window);
        if (!tag || (*tag)[1] != u"begin") return std::nullopt;
        const Utf16View name = (*tag)[2];
        MathSegment segment = wholeFormula(index, environmentEnd(text_, index + tag->end(), name));
        // circuitikz holds a circuit drawing, so it is kept in one piece but not treated as a
        // formula.
        segment.isFormula = segment.isFormula && name != u"circuitikz";
        segment.display = true;
        return segment;
    }

    MathSegment delimitedMath(std::size_t index, const Delimiter& delimiter) const {
        const std::size_t bodyStart = index + delimiter.opening.size();
        const Closing closing = closingDelimiter(text_, bodyStart, delimiter);
        if (delimiter.isInlineDollar()) {
            const auto closer = closing.found ? std::optional(closing.position) : std::nullopt;
            // A dollar may belong to an amount of money. This is settled before the body is used,
            // with the closer, if there is one, as evidence.
            if (const auto end = currencyEnd(text_, index, closer)) return span(index, *end);
        }
        const Utf16View body = slice(text_, bodyStart, closing.position);
        const bool isFormula = closing.found && withinMathBudget(body);
        // The text leaves out the delimiters, though start and end cover them. An unclosed segment
        // ends where the search stopped.
        return {index, closing.position + (closing.found ? delimiter.closing.size() : 0),
                isFormula ? restoreDelimitedBody(body, delimiter.display) : Utf16(body), isFormula,
                delimiter.display};
    }

    Utf16View text_;
    LinkDelimiters links_;
};

}  // namespace

bool withinMathBudget(Utf16View text) {
    return text.size() <= kMaxFormulaLength && !tex::bracesNestDeeperThan(text, kMaxBraceDepth);
}

// Returns the position behind the delimiter that follows the matching \right, or the start itself
// if there is no complete pair. For "\left(x\right)" that is the position after the last
// parenthesis.
std::size_t bareDelimiterEnd(Utf16View text, std::size_t start) {
    static const Regex closingToken(R"([ \t]*(?:\\[a-zA-Z]+|\\.|[^\s]))");
    static constexpr Utf16View kRight = u"\\right";
    if (!isWordAt(text, start, u"\\left")) return start;
    pollCancellation();

    int depth = 0;
    for (std::size_t at = start; at != npos; at = text.find(u'\\', at + 1)) {
        if (isWordAt(text, at, u"\\left")) {
            ++depth;
        } else if (isWordAt(text, at, kRight) && --depth == 0) {
            // The depth falls at every \right, but only the one that brings it to zero closes the
            // pair, so nested pairs are passed over.
            const auto delimiter = closingToken.matchAt(text, at + kRight.size());
            return delimiter && !isTokenMark((*delimiter)[0].back()) ? delimiter->end() : start;
        }
    }
    return start;
}

std::vector<MathSegment> scanMathSegments(Utf16View text, const MathScanOptions& options) {
    std::vector<MathSegment> segments;
    SegmentDetector detector(text);
    int braceDepth = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char16_t unit = text[i];
        if (unit == u'\\' || unit == u'\n') pollCancellation();

        if (unit == u'\\') {
            std::size_t end = options.packageCommandEnd ? options.packageCommandEnd(text, i) : i;
            // The command is skipped in either case; the option only decides whether it is
            // recorded.
            if (end > i && options.includeBareCommands) {
                segments.push_back({i, end, Utf16(slice(text, i, end)), true});
            }
            // A bare \left pair is skipped without a segment.
            if (end <= i) end = bareDelimiterEnd(text, i);
            if (end > i) {
                i = end;
                continue;
            }
        }
        if (auto segment = detector.segmentAt(i, braceDepth > 0)) {
            pollCancellation();
            // The end must lie beyond i, or the loop would not advance.
            i = segment->end;
            segments.push_back(*std::move(segment));
            continue;
        }
        if (isOneOf(unit, u"{}") && !isEscaped(text, i)) {
            // A stray closing brace stops at zero, so that it cannot cancel a later opening one.
            braceDepth = unit == u'{' ? braceDepth + 1 : std::max(braceDepth - 1, 0);
        }
        // Taking both backslashes of a line break keeps the second one in \\[2pt] from being
        // looked at as the start of display math.
        i += startsAt(text, i, u"\\\\") ? 2 : 1;
    }
    return segments;
}

}  // namespace talvine::prepare
