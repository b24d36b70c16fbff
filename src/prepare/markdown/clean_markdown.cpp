#include "prepare/markdown/clean_markdown.hpp"

#include "prepare/markdown/code_spans.hpp"
#include "prepare/markdown/decoration.hpp"
#include "prepare/markdown/illustrations.hpp"
#include "prepare/markdown/placeholders.hpp"
#include "prepare/markdown/tables.hpp"
#include "prepare/text/regex.hpp"

namespace talvine::prepare {
namespace {

constexpr char16_t kTokenSuffix = u'\uE101';
constexpr Utf16View kBoldMarker = u"**";

/// In "**at 5 km/h**", "km/h**" counts as a path, but its asterisks must close the bold text.
/// Returns their offset in the segment, or `npos`.
std::size_t boldCloserInPath(Utf16View text, const MathSegment& segment) {
    const Utf16View source = segment.source(text);
    if (segment.isFormula || isOneOf(source[0], u"$\\⟦~")) return npos;
    const std::size_t closer = source.find(kBoldMarker);
    // After a separator they are a wildcard.
    if (closer == npos || isOneOf(unitAt(source, closer - 1), u"/\\")) return npos;

    const Utf16View before = slice(text, text.rfind(u'\n', segment.start) + 1, segment.start);
    bool open = false;
    for (std::size_t at = 0; (at = before.find(kBoldMarker, at)) != npos;
         at += kBoldMarker.size()) {
        open = !open;
    }
    return open ? closer : npos;
}

/// One cleaning. The order of its steps decides the result: first everything that the rules must
/// not touch is hidden, then the rules run, then the hidden texts come back, the latest first,
/// because a text saved later may hold a token made earlier.
class Cleaning {
public:
    Cleaning(Utf16View source, TableMode mode, const CleanOptions& options)
        : mode_(mode), options_(options), text_(normalizeNewlines(escapeTokenMarks(source))) {}

    Utf16 run() && {
        hideCode(protectPreparedCode(text_));
        hideMarkdownCode({.inlineSpans = false});
        hideCircuits();
        // Literal spans may stand inside a table; bare code would be read as LaTeX there.
        if (options_.carryLiteralCode) hideMarkdownCode({.texSafeToken = true});
        if (mode_ == TableMode::Latex) text_ = convertMarkdownTables(text_, shielded_);
        hideSegments();
        if (!options_.carryLiteralCode) hideMarkdownCode({});
        hideScriptStars();
        hideBareDelimiterGroups();
        hideIllustrations();

        removeDecoration();

        text_ = shielded_.restore(text_);
        dropEmptyLines();
        if (options_.transformMath) text_ = options_.transformMath(text_);
        text_ = scriptStars_.restore(text_);
        for (auto table = codeTables_.rbegin(); table != codeTables_.rend(); ++table) {
            text_ = table->restore(text_);
        }
        return unescapeTokenMarks(text_);
    }

private:
    void hideCode(ProtectedText hidden) {
        text_ = std::move(hidden.text);
        codeTables_.push_back(std::move(hidden.placeholders));
    }

    void hideMarkdownCode(CodeProtection protection) {
        protection.encodeLiteral = [this](Utf16View hiddenCode) {
            // Shielded texts come back before code does, so none may stay behind inside it.
            Utf16 code = shielded_.restore(hiddenCode);
            if (!options_.carryLiteralCode) return code;
            return encodePreparedCode(codeTables_.front().restore(code));
        };
        hideCode(protectMarkdownCode(text_, protection));
    }

    void hideCircuits() {
        static constexpr Utf16View kOpening = u"\\begin{circuitikz}";
        if (!contains(text_, kOpening)) return;
        text_ = replaceSegments(text_, [this](Utf16View source, const MathSegment&) {
            const bool circuit = !source.starts_with(u'`') && contains(source, kOpening);
            return circuit ? std::optional(shielded_.save(source)) : std::nullopt;
        });
    }

    void hideSegments() {
        static const Regex wholeFence(R"((~{3,})[^\n]*\n([\s\S]*?)\1$)");
        text_ = replaceSegments(
            text_, [this](Utf16View source, const MathSegment& segment) -> std::optional<Utf16> {
                if (segment.isFormula && source.starts_with(u"\\\\")) escapedSource_ = true;
                if (source.starts_with(u"![") || isOneOf(source[0], u"[`")) return std::nullopt;
                if (const auto fence = wholeFence.matchAt(source))
                    return shielded_.save((*fence)[2]);
                const std::size_t bold = boldCloserInPath(text_, segment);
                if (bold == npos) return shielded_.save(source);
                const Utf16 path = shielded_.save(source.substr(0, bold));
                return concat(path, kBoldMarker,
                              shielded_.save(source.substr(bold + kBoldMarker.size())));
            });
    }

    /// The star of z^* is no emphasis.
    void hideScriptStars() {
        static constexpr Utf16View kStars[] = {u"(*)", u"{*}", u"*"};
        Rewriter rewriter(text_);
        for (std::size_t at = 0; at < text_.size(); ++at) {
            if (text_[at] != u'_' && text_[at] != u'^') continue;
            for (const Utf16View star : kStars) {
                if (!startsAt(text_, at + 1, star)) continue;
                const std::size_t end = at + 1 + star.size();
                rewriter.replace(at, end, scriptStars_.save(slice(text_, at, end)));
            }
        }
        text_ = rewriter.finish();
    }

    void hideBareDelimiterGroups() {
        Rewriter rewriter(text_);
        for (std::size_t start = 0; (start = text_.find(u"\\left", start)) != npos;) {
            const std::size_t end = bareDelimiterEnd(text_, start);
            if (end > start) rewriter.replace(start, end, shielded_.save(slice(text_, start, end)));
            start = std::max(end, start + 1);
        }
        text_ = rewriter.finish();
    }

    void hideIllustrations() {
        if (!contains(text_, u"![")) return;
        text_ = replaceEmbeddedImages(text_, [this](const EmbeddedImage& image) {
            return shielded_.save(image.range.in(text_));
        });
        text_ = replaceIllustrationReferences(
            text_, [this](Utf16View source) { return shielded_.save(source); });
    }

    void removeDecoration() {
        for (const auto rule :
             {stripFrontMatter, stripHtml, stripTildeFences, stripMarkdownLinks}) {
            text_ = rule(text_);
        }
        if (escapedSource_) text_ = unescapeCopiedSource(text_);
        if (!options_.tableCell) text_ = cleanLines(text_, mode_, options_.english);
        text_ = stripEmphasis(text_);
    }

    void dropEmptyLines() {
        std::vector<Utf16View> lines = split(text_, u'\n');
        std::erase_if(lines, [this](Utf16View line) {
            return isAllSpace(line) || (!options_.tableCell && trim(line) == kSeparatorLine);
        });
        text_ = trim(join(lines, u"\n"));
    }

    TableMode mode_;
    const CleanOptions& options_;
    Utf16 text_;
    /// Literal spans, fences and inline code; these stay hidden from `transformMath`.
    std::vector<MarkdownPlaceholders> codeTables_;
    /// Formulas, tables, circuits, paths and images; these come back before `transformMath`.
    MarkdownPlaceholders shielded_{concat(kHiddenTokenMark, u"HW"), kTokenSuffix};
    MarkdownPlaceholders scriptStars_{concat(kHiddenTokenMark, u"HWSTAR"), kTokenSuffix};
    /// A formula with doubled backslashes shows that the whole text was escaped once too often.
    bool escapedSource_ = false;
};

}  // namespace

Utf16 cleanMarkdown(Utf16View text, TableMode mode, const CleanOptions& options) {
    const ProtectedText shortened = shortenImagePayloads(text);
    return shortened.placeholders.restore(Cleaning(shortened.text, mode, options).run());
}

}  // namespace talvine::prepare
