/*
 * Converts a text between its prepared form, with invisible markers around code, and its visible
 * form, with backticks, and maps visible offsets back to prepared ones. An object built from a
 * prepared text gets its records from the Decoder, in regions_; one built from a visible text gets
 * them from the Encoder, in replacements_. The other list stays empty, so sourceOffset can walk
 * both in turn. Both writers go through the text from front to back, and that walk relies on the
 * records being in this order.
 */
#include "prepare/markdown/editor_literal_text.hpp"

#include <algorithm>
#include <span>

#include "prepare/formula/math_segments.hpp"
#include "prepare/markdown/code_spans.hpp"

namespace talvine::prepare {
namespace {

/// Beside code, a plain backtick is shown as an entity, and so is an "&" that would read as one.
constexpr Utf16View kBacktickEntity = u"&#96;";
// Without this escape, a literal "&#96;" in plain text would turn into a backtick on the way back.
// It is shown as "&amp;#96;", which decodes to "&#96;" again.
constexpr Utf16View kAmpersandEntity = u"&amp;";

bool isEntityAt(Utf16View text, std::size_t index) {
    return startsAt(text, index, kBacktickEntity) || startsAt(text, index, kAmpersandEntity);
}

/// What lies outside circuit environments, whose backticks are neither code nor escaped.
std::vector<TextRange> outsideCircuits(Utf16View text) {
    static constexpr Utf16View kOpening = u"\\begin{circuitikz}";
    std::vector<TextRange> ranges{{0, text.size()}};
    if (!contains(text, kOpening)) return ranges;
    for (const MathSegment& segment : scanMathSegments(text)) {
        if (!segment.display || !segment.text.starts_with(kOpening)) continue;
        // Cuts the last range short and opens a new one behind the circuit: one at 10 to 40 in a
        // text of 50 leaves {0, 10} and {40, 50}. Ranges may be empty, and the segments must come
        // in text order.
        ranges.back().end = segment.start;
        ranges.push_back({segment.end, text.size()});
    }
    return ranges;
}

std::size_t longestBacktickRun(Utf16View text) {
    std::size_t longest = 0;
    std::size_t current = 0;
    for (const char16_t unit : text) {
        current = unit == u'`' ? current + 1 : 0;
        longest = std::max(longest, current);
    }
    return longest;
}

}  // namespace

/// Writes the visible form.
class EditorLiteralText::Decoder {
public:
    // The fence is one backtick longer than the longest run in the prepared text, so no run within
    // a single body can close it. If the longest run is 2, it has 3.
    explicit Decoder(EditorLiteralText& target)
        : prepared_(target.prepared_),
          visible_(target.text_),
          regions_(target.regions_),
          fenceLength_(longestBacktickRun(prepared_) + 1) {}

    void decode(std::span<const CodeSpan> spans) {
        std::size_t position = 0;
        while (!spans.empty()) {
            // Adjacent spans share their backticks, which would otherwise merge into one run.
            std::size_t count = 1;
            // Spans at 0 to 5, 5 to 9 and 12 to 20 make two groups, the first with two spans.
            while (count < spans.size() && spans[count].whole.start == spans[count - 1].whole.end) {
                ++count;
            }
            writePlain({position, spans[0].whole.start});
            writeCode(spans.first(count));
            position = spans[count - 1].whole.end;
            spans = spans.subspan(count);
        }
        writePlain({position, prepared_.size()});
    }

private:
    // Returns the visible range of what it appended, from which the records are made.
    TextRange write(Utf16View text) {
        visible_ += text;
        return {visible_.size() - text.size(), visible_.size()};
    }

    void writePlain(TextRange piece) {
        const Utf16View plain = piece.in(prepared_);
        std::size_t position = 0;
        for (const TextRange range : outsideCircuits(plain)) {
            for (std::size_t i = range.start; i < range.end; ++i) {
                if (plain[i] != u'`' && !isEntityAt(plain, i)) continue;
                // Copies all that has gathered since the last escape. This includes any circuit
                // passed over, since the loop skips circuits without moving `position`.
                write(slice(plain, position, i));
                const Replacement escape{
                    write(plain[i] == u'`' ? kBacktickEntity : kAmpersandEntity),
                    {piece.start + i, piece.start + i + 1}};
                // One prepared unit stands for the entire entity, so extent and body are the same.
                regions_.push_back({escape, escape, true});
                position = i + 1;
            }
        }
        write(plain.substr(position));
    }

    void writeCode(std::span<const CodeSpan> group) {
        std::vector<Utf16> bodies;
        // All bodies are decoded before anything is written, because the separator depends on the
        // joined code.
        for (const CodeSpan& span : group) {
            bodies.push_back(decodePreparedBody(span.body.in(prepared_)));
        }
        const Utf16 code = join(bodies, u"");
        const bool multiline = contains(code, u"\n");
        // Code that touches the fence with a backtick, or that looks padded already, gets an extra
        // space at each end, which encodeCode takes off again. "`a" is shown as "`` `a ``".
        const bool spaced = code.starts_with(u'`') || code.ends_with(u'`') || isPadded(code);
        const Utf16View separator = multiline ? u"\n" : spaced ? u" " : u"";
        const Utf16 run(multiline ? std::max(fenceLength_, kMinFenceLength) : fenceLength_, u'`');

        const std::size_t first = regions_.size();
        const TextRange opening = write(concat(run, separator));
        for (std::size_t i = 0; i < group.size(); ++i) {
            const TextRange body = write(bodies[i]);
            regions_.push_back({{body, group[i].whole}, {body, group[i].body}});
        }
        // The outer regions also take in the backticks, so that no visible offset of the group
        // lies outside a region. Bodies "ab" and "c" in "`abc`" get the extents 0 to 3 and 3 to 5.
        regions_[first].extent.visible.start = opening.start;
        regions_.back().extent.visible.end = write(concat(separator, run)).end;
    }

    Utf16View prepared_;
    Utf16& visible_;
    std::vector<Region>& regions_;
    std::size_t fenceLength_;
};

/// Writes the prepared form.
class EditorLiteralText::Encoder {
public:
    explicit Encoder(EditorLiteralText& target)
        : target_(target), visible_(target.text_), rewriter_(visible_) {}

    void encode() {
        // Code is looked for in each piece separately, so a backtick before a circuit cannot pair
        // with one behind it.
        for (const TextRange piece : outsideCircuits(visible_)) {
            std::size_t position = piece.start;
            for (const CodeSpan& found : editableCodeSpans(piece.in(visible_))) {
                const CodeSpan span = found.shifted(piece.start);
                decodePlain({position, span.whole.start});
                encodeCode(span);
                position = span.whole.end;
            }
            decodePlain({position, piece.end});
        }
        target_.prepared_ = rewriter_.finish();
    }

private:
    // Must be called in text order. The prepared range is worked out backwards from the length
    // written so far.
    void replace(TextRange range, Utf16View text) {
        rewriter_.replace(range.start, range.end, text);
        const std::size_t end = rewriter_.written();
        target_.replacements_.push_back({range, {end - text.size(), end}});
    }

    void decodePlain(TextRange range) {
        // Cut at the end of the range, so that no entity reaches into the code behind it, but not
        // at the start, so that offsets stay those of the visible text.
        const Utf16View text = visible_.substr(0, range.end);
        for (std::size_t i = text.find(u'&', range.start); i != npos; i = text.find(u'&', i + 1)) {
            if (startsAt(text, i, kBacktickEntity)) replace({i, i + kBacktickEntity.size()}, u"`");
            if (startsAt(text, i, kAmpersandEntity))
                replace({i, i + kAmpersandEntity.size()}, u"&");
        }
    }

    void encodeCode(const CodeSpan& span) {
        TextRange body = span.body;
        // A span without a body leaves nothing in the prepared text and does not count as code.
        if (body.start == body.end) return replace(span.whole, u"");
        if (!span.block && isPadded(body.in(visible_))) body = {body.start + 1, body.end - 1};

        target_.hasCode_ = true;
        replace({span.whole.start, body.start}, kLiteralOpener);
        for (std::size_t i = body.start; i < body.end; ++i) {
            // Takes off at most the indent of the opening fence: with an indent of 2, a line with
            // 4 spaces keeps 2, and one with 1 space loses it. A fence line precedes the body, so
            // i - 1 is in range.
            if (span.block && visible_[i - 1] == u'\n') {
                const std::size_t indent = runEnd(visible_.substr(i, span.indent), 0, u' ');
                if (indent > 0) replace({i, i + indent}, u"");
            }
            if (startsAt(visible_, i, kLiteralSeparator)) {
                // Doubled, so that a separator in the code is not read as part of a marker.
                replace({i, i + 1}, concat(kLiteralSeparator, kLiteralSeparator));
            } else if (!span.block && visible_[i] == u'\n') {
                replace({i, i + 1}, u" ");
            }
        }
        replace({body.end, span.whole.end}, kLiteralCloser);
    }

    EditorLiteralText& target_;
    // Declared before rewriter_, which is initialised from it.
    Utf16View visible_;
    Rewriter rewriter_;
};

EditorLiteralText::EditorLiteralText(Utf16 prepared) : prepared_(std::move(prepared)) {
    const std::vector<CodeSpan> spans = preparedCodeSpans(prepared_);
    hasCode_ = !spans.empty();
    if (hasCode_) {
        Decoder(*this).decode(spans);
    } else {
        // Without code the two forms are equal and there are no records; plain backticks are not
        // escaped.
        text_ = prepared_;
    }
}

EditorLiteralText EditorLiteralText::fromVisible(Utf16 visible) {
    EditorLiteralText result;
    // Has to be in place before the Encoder is built, which keeps a view of it.
    result.text_ = std::move(visible);
    Encoder(result).encode();
    return result;
}

std::size_t EditorLiteralText::sourceOffset(std::size_t offset, bool selectionEnd) const {
    const auto snapped = [&](const Replacement& whole) {
        // For "&#96;" at 3 to 8, standing for the unit at 3, offset 5 maps to 3, or to 4 as the
        // end of a selection.
        return selectionEnd && offset > whole.visible.start ? whole.source.end : whole.source.start;
    };
    // After the last record that was passed, the two texts run in parallel.
    Replacement passed;
    for (const Replacement& replacement : replacements_) {
        if (offset < replacement.visible.start) break;
        if (offset < replacement.visible.end) return snapped(replacement);
        passed = replacement;
    }
    for (const auto& [extent, body, escaped] : regions_) {
        if (offset < extent.visible.start) break;
        if (offset < extent.visible.end) {
            if (escaped) return snapped(extent);
            if (offset < body.visible.start) return extent.source.start;
            if (offset >= body.visible.end) return body.source.end;
            const Utf16View before = slice(text_, body.visible.start, offset);
            // Each separator before the offset takes two units in the prepared form. With a body
            // that starts at 10, the offset behind "a" and one separator maps to 10 + 2 + 1 = 13.
            return body.source.start + before.size() + preparedSeparatorCount(before);
        }
        // Where two bodies touch, the end of a selection stays in the first one instead of moving
        // into the next.
        if (selectionEnd && offset == body.visible.end) return body.source.end;
        passed = extent;
    }
    return passed.source.end + (offset - passed.visible.end);
}

}  // namespace talvine::prepare
