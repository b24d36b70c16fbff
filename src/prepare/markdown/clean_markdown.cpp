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
            const Utf16 code = shielded_.restore(hiddenCode);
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
                const auto fence = wholeFence.matchAt(source);
                return shielded_.save(fence ? (*fence)[2] : source);
            });
    }

    /// The star of z^* is no emphasis.
    void hideScriptStars() {
        static const Regex scriptStar(R"([_^](?:\(\*\)|\{\*\}|\*))");
        if (!contains(text_, u"*")) return;
        text_ = scriptStar.replace(
            text_, [this](const Match& match) { return scriptStars_.save(match[0]); });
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
        static const Regex reference(R"(!\[[^\]]*\]\(img:?_?\d+\))"
                                     R"(|!\[插图(?:[ \t]*[#:_-]?[ \t]*\d+)?(?:\|[^\]]+)?\](?!\())");
        if (!contains(text_, u"![")) return;
        text_ = replaceEmbeddedImages(text_, [this](const EmbeddedImage& image) {
            return shielded_.save(image.range.in(text_));
        });
        text_ = reference.replace(text_,
                                  [this](const Match& match) { return shielded_.save(match[0]); });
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
    return Cleaning(text, mode, options).run();
}

}  // namespace talvine::prepare
