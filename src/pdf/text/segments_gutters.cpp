#include "pdf/text/segments_steps.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "pdf/text/stretch.hpp"

namespace talvine::pdf::segment_steps {
namespace {

/// A stretch of a baseline without ink.
struct Gap {
    double from;
    double to;
    /// Of the smaller text beside it.
    double size;
    /// The baselines and sizes of the ink before it and of the glyph after it.
    double across_before = 0;
    double across_after = 0;
    double size_before = 0;
    double size_after = 0;
    /// Whether the ink before it is the dots of a leader, as an entry of contents or an index
    /// runs out to its page.
    bool after_leader = false;
    /// Whether the glyph after it is a letter or a figure, as a page is, unlike a bullet.
    bool before_word = false;

    [[nodiscard]] double width() const { return to - from; }
    [[nodiscard]] double middle() const { return (from + to) / 2; }
    [[nodiscard]] bool contains(double x) const { return from < x && x < to; }
    /// Wide enough to be a gutter where a few baselines around it show one.
    [[nodiscard]] bool is_wide() const { return width() >= kGutterWidth * size; }
    /// Whether the text after it stands on another baseline than that before it, as the lines of
    /// a column set to their own step beside another.
    [[nodiscard]] bool parts_baselines() const {
        return std::abs(across_after - across_before) > kOneBaseline * size;
    }
    /// Whether the text after it stands apart from that before it, on another baseline or in
    /// type of another size, as the lines of a column of prose beside the smaller type of a
    /// column of contents whose baselines are in step with them.
    [[nodiscard]] bool parts_lines() const {
        return parts_baselines() || !layout::in_one_size(size_before, size_after);
    }
    /// Whether the text on either side of it is of one line, on one baseline in one type, as an
    /// entry of contents and its page.
    [[nodiscard]] bool keeps_line() const {
        return !parts_baselines() && std::min(size_before, size_after) >=
                                         kMinSizeShareInBlock * std::max(size_before, size_after);
    }
};

/// Where a baseline has ink, and its gaps that are wide enough to be a gutter.
struct InkSpan {
    double begin = 0;
    double end = 0;
    std::int32_t angle = 0;
    /// Of its first glyph.
    double baseline = 0;
    /// Of its largest glyph: a line number in small type does not set the size of its line.
    double size = 0;
    /// Whether its type is clearly smaller than most of the page's, as in footnotes.
    bool small = false;
    /// Where the ink of its first word ends.
    double first_word_end = std::numeric_limits<double>::infinity();
    /// As narrow as a gutter may be, from the left; each ends before the next starts.
    std::vector<Gap> gaps;
    /// Those of `gaps` where a gutter wider than a word space may pass: the wide ones after
    /// enough text, and those that the baseline shows as gutters itself.
    std::vector<Gap> wide_gaps;
    /// As narrow as a gutter may be between ink, white space or not: a note set after spaces
    /// stands apart from the text by them.
    std::vector<Gap> ink_gaps;

    /// Those of its gaps through which the baseline may pass the gutter of `gap`.
    [[nodiscard]] const std::vector<Gap>& gaps_like(const Gap& gap) const {
        return gap.is_wide() ? wide_gaps : gaps;
    }
};

/// The wide gaps that each follow enough text since the start of the line or the last one of them.
/// A gap that parts the line anyway follows a short text too where a line's worth of text comes
/// after it, as after a short formula or the short last line of a paragraph in a column beside
/// another: the baseline is blank from there up to the other column. Between the short cells of a
/// table it lies between words on both sides.
std::vector<Gap> gaps_after_text(const InkSpan& span) {
    std::vector<Gap> taken;
    double text_start = span.begin;
    for (auto gap = span.gaps.begin(); gap != span.gaps.end(); ++gap) {
        if (!gap->is_wide()) continue;
        const auto next = std::ranges::find_if(std::next(gap), span.gaps.end(), &Gap::is_wide);
        const double text_end = next == span.gaps.end() ? span.end : next->from;
        const double least_text = kMinTextBeforeGutter * gap->size;
        // So does one after a short text that follows another of them, where the text after it
        // stands apart from it, as that of a column beside a page of contents.
        const bool after_piece = !taken.empty() && taken.back().to == text_start &&
                                 taken.back().width() > gap->width() && taken.back().keeps_line() &&
                                 gap->parts_lines();
        if (gap->from - text_start >= least_text ||
            ((gap->width() > kColumnGap * gap->size || after_piece) &&
             text_end - gap->to >= least_text)) {
            taken.push_back(*gap);
            text_start = gap->to;
        }
    }
    return taken;
}

/// Whether a glyph's text opens with a letter or a figure.
bool starts_word(std::string_view text) {
    return !text.empty() && is_alphanumeric(decode_at(text, 0).code_point);
}

/// `group` is not empty. White space that fills a gap, as where
/// a table is aligned with spaces, keeps it from being a gutter. In text that is not painted the
/// white space after a word is part of it: its letters are set closer to leave room for it.
InkSpan ink_span(const Group& group, const Marks& marks) {
    InkSpan span{.angle = group.front().angle, .baseline = group.front().across};
    std::optional<double> ink_end;
    double reach = -std::numeric_limits<double>::infinity();
    // Of the last glyph with ink: a gutter is as wide as the text beside it needs, so that a
    // heading in large type keeps apart from the line of the other column.
    double ink_size = 0;
    double ink_across = 0;
    // How many dots the ink ends in, in a row: a leader's dots stand apart, or close together as
    // some classes set them, and an ellipsis has too few of them.
    std::size_t dots = 0;
    for (std::size_t index = 0; index < group.size(); ++index) {
        if (marks[index].speck) continue;
        const PdfGlyph& glyph = group[index];
        const bool blank = marks[index].blank && !glyph.invisible;
        const double size = std::min(glyph.size, ink_size);
        if (ink_end && std::isinf(span.first_word_end) &&
            (blank || glyph.along - reach > kWordGap * glyph.size)) {
            span.first_word_end = *ink_end;
        }
        if (!blank && ink_end && glyph.along - *ink_end >= kNarrowGutterWidth * size)
            span.ink_gaps.push_back({*ink_end, glyph.along, size});
        if (!blank && !ink_end) {
            span.begin = glyph.along;
        } else if (!blank && glyph.along - *ink_end >= kNarrowGutterWidth * size &&
                   glyph.along - reach > kWordGap * glyph.size) {
            span.gaps.push_back({*ink_end, glyph.along, size, ink_across, glyph.across, ink_size,
                                 glyph.size, dots >= kMinLeaderDots, starts_word(glyph.text)});
        }
        reach = std::max(reach, glyph.end());
        if (!blank) {
            dots = glyph.text == "." ? dots + 1 : 0;
            span.size = std::max(span.size, glyph.size);
            ink_end = std::max(ink_end.value_or(glyph.end()), glyph.end());
            ink_size = glyph.size;
            ink_across = glyph.across;
        }
    }
    span.end = ink_end.value_or(span.begin);
    span.wide_gaps = gaps_after_text(span);
    return span;
}

/// The one of a baseline's gaps, which lie apart from the left, that holds `x`, if any.
const Gap* gap_at(const std::vector<Gap>& gaps, double x) {
    const auto after = std::ranges::upper_bound(gaps, x, {}, &Gap::from);
    if (after == gaps.begin() || !std::prev(after)->contains(x)) return nullptr;
    return &*std::prev(after);
}

/// Whether a baseline whose gaps are `gaps` passes the middle of `gap` through a gap that stays
/// within it, give or take its size, as the lines of one gutter do.
bool passes_within(const std::vector<Gap>& gaps, const Gap& gap) {
    const Gap* other = gap_at(gaps, gap.middle());
    return other && other->from >= gap.from - gap.size && other->to <= gap.to + gap.size;
}

enum class Passage { Left, Right, Through, Across };

/// How a baseline meets the upright line at `x`: with all its ink on one side, through one of
/// `gaps`, or with its text.
Passage passage(const InkSpan& span, const std::vector<Gap>& gaps, double x) {
    if (span.end <= x) return Passage::Left;
    if (span.begin >= x) return Passage::Right;
    return gap_at(gaps, x) ? Passage::Through : Passage::Across;
}

/// How many of the baselines on one side of `own`, above (`step` -1) or below (+1), pass through
/// the same gutter as one of its gaps, if enough do and none runs across it: where a caption or a
/// title runs across the gutter on the other side, the first or last line of the columns has no
/// support there. The gap of each stays within that of `own`, as the lines of one gutter do, so
/// that a line across the page under a block of wider-spaced names is not parted at its words. A
/// gap that a word space may reach needs every one of those baselines to pass through a gap as
/// narrow.
std::optional<std::size_t> gutter_on_one_side(std::span<const InkSpan> spans, std::size_t own,
                                              const Gap& gap, std::ptrdiff_t step) {
    const double middle = gap.middle();
    const std::size_t least = gap.is_wide() ? kMinGutterLinesAlone : kGutterReach;
    std::size_t through = 0;
    auto index = static_cast<std::ptrdiff_t>(own);
    for (std::size_t seen = 0; seen < kGutterReach; ++seen) {
        index += step;
        if (index < 0 || index >= std::ssize(spans)) break;
        const InkSpan& span = spans[static_cast<std::size_t>(index)];
        if (span.angle != spans[own].angle) continue;
        const std::vector<Gap>& gaps = span.gaps_like(gap);
        const Passage kind = passage(span, gaps, middle);
        if (kind == Passage::Across) return std::nullopt;
        through += kind == Passage::Through && passes_within(gaps, gap);
    }
    if (through < least) return std::nullopt;
    return through;
}

/// How many more of the baselines around `own` show a gutter in the middle of one of its gaps, by
/// passing through it or by keeping to either side of it, than run across it with their text;
/// nothing where they do not show it more often: the gap lies between two words. A gap that a
/// word space of justified text may reach is a gutter only where twice as many show it, through
/// gaps as narrow, and none runs across it.
std::optional<std::size_t> gutter_support(std::span<const InkSpan> spans, std::size_t own,
                                          const Gap& gap) {
    const double middle = gap.middle();
    // Blank paper across the page, as under a figure or an abstract that spans the columns, ends
    // the text around: what lies beyond it is set apart, and its text may cross the gutter. So
    // does a change from the page's text to text in clearly smaller type, as from columns to the
    // footnotes under them: how many lines of footnotes come within reach does not decide the
    // columns' gutter.
    const auto set_apart = [&](std::size_t upper, std::size_t lower) {
        const InkSpan& above = spans[upper];
        const InkSpan& below = spans[lower];
        return below.baseline - above.baseline > kMaxLineStep * std::max(above.size, below.size) ||
               (above.small != below.small &&
                std::min(above.size, below.size) <
                    kMinSizeShareInBlock * std::max(above.size, below.size));
    };
    std::size_t begin = own;
    while (begin > 0 && own - begin < kGutterReach && !set_apart(begin - 1, begin))
        --begin;
    std::size_t end = own + 1;
    while (end < spans.size() && end - own <= kGutterReach && !set_apart(end - 1, end))
        ++end;
    std::array<std::size_t, 4> met{};
    for (std::size_t index = begin; index < end; ++index) {
        if (index == own || spans[index].angle != spans[own].angle) continue;
        const InkSpan& span = spans[index];
        ++met[static_cast<std::size_t>(passage(span, span.gaps_like(gap), middle))];
    }
    const auto count = [&](Passage kind) { return met[static_cast<std::size_t>(kind)]; };
    const std::size_t shown =
        count(Passage::Through) + std::min(count(Passage::Left), count(Passage::Right));
    if (gap.is_wide() ? shown >= kMinGutterLines && shown > count(Passage::Across)
                      : shown >= 2 * kMinGutterLines && count(Passage::Across) == 0) {
        return shown - count(Passage::Across);
    }
    // The edge of the margin beside a note set in it, as the name of a command beside the line
    // of its description: a word before the gap, the lines around keeping out of the margin,
    // and some of them starting where the text after the gap does; more of them where the gap
    // is narrower, as a note set a little more than a word space from the text. A label of more
    // words, as "Pub. 910" before the title that the lines of its item hang under, stays with
    // its line.
    if (gap.from <= spans[own].first_word_end && count(Passage::Across) == 0) {
        std::size_t starting = 0;
        for (std::size_t index = begin; index < end; ++index) {
            const InkSpan& span = spans[index];
            starting += index != own && span.angle == spans[own].angle && span.begin > middle &&
                        std::abs(span.begin - gap.to) <= kAlignedStarts * gap.size;
        }
        if (starting >= (gap.is_wide() ? kMinGutterLines : kMinGutterLinesAlone)) return starting;
    }
    // Two lines set apart from all else show a gutter to each other where the other's gap lies
    // within this one's, as a short paragraph at the top of each column over a figure across both.
    if (gap.is_wide() && end - begin == 2 && count(Passage::Through) == 1) {
        const InkSpan& other = spans[own == begin ? end - 1 : begin];
        if (passes_within(other.wide_gaps, gap)) return 1;
    }
    if (const auto support = gutter_on_one_side(spans, own, gap, -1)) return support;
    return gutter_on_one_side(spans, own, gap, 1);
}

/// Where notes set in the right margin beside a block start, a little more than a word space
/// from its right edge.
struct NoteColumn {
    /// Where the block's lines end.
    double edge;
    double start;
    double size;
    /// Whether the type of the lines beside it is clearly smaller than most of the page's.
    bool small;
};

/// Whether the text of `line` beyond `start` is short enough to be a note beside the block
/// whose lines end at `edge`, after enough text.
bool note_after(const InkSpan& line, double edge, double start, double size) {
    const double text = edge - line.begin;
    return text >= kMinTextBeforeGutter * size && line.end - start <= kMaxNoteShare * text;
}

/// The columns of notes that a page shows beside its text on the right: a few baselines each
/// have a short text after a gap that starts where many of the page's lines in their type end,
/// and more of those lines end there than reach past it, as the lines of a block that hold no
/// note do.
std::vector<NoteColumn> note_columns(std::span<const InkSpan> spans) {
    std::vector<NoteColumn> shown;
    // Each gap is weighed once where many baselines show it alike, and only so many of them.
    std::vector<Gap> weighed;
    for (const InkSpan& line : spans) {
        for (const Gap& gap : line.ink_gaps) {
            if (!note_after(line, gap.from, gap.to, gap.size)) continue;
            const double tolerance = kAlignedStarts * gap.size;
            const auto alike = [&](const Gap& other) {
                return std::abs(other.from - gap.from) <= tolerance &&
                       std::abs(other.to - gap.to) <= tolerance;
            };
            if (std::ranges::any_of(weighed, alike)) continue;
            if (weighed.size() == kMaxNoteEdgesTried) return shown;
            weighed.push_back(gap);
            std::ptrdiff_t ending = 0;
            std::ptrdiff_t past = 0;
            std::ptrdiff_t beside = 0;
            bool column_beyond = false;
            for (const InkSpan& span : spans) {
                if (span.angle != line.angle) continue;
                // Text beyond the edge that is longer than a note is another column.
                column_beyond = column_beyond ||
                                (span.begin >= gap.from &&
                                 span.end - span.begin > kMaxNoteShare * (gap.from - line.begin));
                if (span.small != line.small) continue;
                ending += std::abs(span.end - gap.from) <= tolerance;
                if (span.begin >= gap.from || span.end < gap.to) continue;
                ++past;
                beside += std::ranges::any_of(span.ink_gaps, alike);
            }
            if (!column_beyond && ending >= std::ptrdiff_t{kMinColumnLines} &&
                2 * (past - beside) <= ending && beside >= std::ptrdiff_t{kMinGutterLines}) {
                shown.push_back({gap.from, gap.to, gap.size, line.small});
            }
        }
    }
    return shown;
}

/// Where a note beside the block starts on a baseline, if it holds one: at the start of a column
/// of notes, after text that ends at the block's edge or within the gap. A blank glyph may fill
/// the gap, as where a note is set after spaces, and so may the advance of the last glyph of the
/// text, as of a full-width mark whose ink takes half of it.
std::optional<double> note_start(const InkSpan& line, const Group& group, const Marks& marks,
                                 const std::vector<NoteColumn>& columns) {
    for (const NoteColumn& column : columns) {
        if (line.small != column.small ||
            !note_after(line, column.edge, column.start, column.size)) {
            continue;
        }
        const double tolerance = kAlignedStarts * column.size;
        double reach = -std::numeric_limits<double>::infinity();
        const PdfGlyph* last = nullptr;
        for (std::size_t index = 0; index < group.size(); ++index) {
            if (marks[index].speck || marks[index].blank) continue;
            const PdfGlyph& glyph = group[index];
            if (glyph.along >= column.edge + kNarrowGutterWidth * column.size) {
                // The text ends at the edge, or its last glyph is as wide as it is high and
                // holds no more than its advance.
                const bool apart =
                    last && reach <= glyph.along &&
                    (reach <= column.edge + tolerance ||
                     (last->along <= column.edge && last->advance >= kFullWidth * last->size));
                // A note is of words, where a page number after the leaders of a contents line
                // that runs past the edge of its column is not.
                const bool words = std::any_of(group.begin() + static_cast<std::ptrdiff_t>(index),
                                               group.end(), [](const PdfGlyph& after) {
                                                   return std::ranges::any_of(
                                                       CodePoints(after.text), is_alphabetic);
                                               });
                if (apart && words && std::abs(glyph.along - column.start) <= tolerance)
                    return glyph.along;
                break;
            }
            reach = std::max(reach, glyph.end());
            last = &glyph;
        }
    }
    return std::nullopt;
}

/// Whether a short text between two gutters too close together goes with the text before them,
/// as the page of an entry of contents set flush right at the edge of its column, a wide space
/// after its entry and a gutter's width before the next column: it stands on the baseline of the
/// text before, more of the lines around end a text where the second starts than where the first
/// does, and some of those that go on beyond it there do so on another baseline or in type of
/// another size, as the lines of a column set to their own step or in its own type. The cells of
/// a table row, and the marks of the items of a list beyond a gutter, share one baseline and one
/// type with their text.
bool goes_before(std::span<const InkSpan> spans, std::size_t own, const Gap& first,
                 const Gap& second) {
    if (!second.is_wide() || !first.keeps_line()) return false;
    // How many of the other lines within reach end a text where `gap` starts, and how many of
    // the baselines within reach go on from there apart from it.
    struct Ending {
        std::size_t lines = 0;
        std::size_t parted = 0;
    };
    const auto ending = [&](const Gap& gap) {
        const auto at_edge = [&](double x) {
            return std::abs(x - gap.from) <= kJustifiedEdge * gap.size;
        };
        Ending found;
        for (std::size_t index = own - std::min(own, kGutterReach);
             index < std::min(spans.size(), own + kGutterReach + 1); ++index) {
            const InkSpan& span = spans[index];
            if (span.angle != spans[own].angle) continue;
            const auto beyond = std::ranges::find_if(
                span.gaps, [&](const Gap& other) { return at_edge(other.from); });
            if (beyond != span.gaps.end()) found.parted += beyond->parts_lines();
            found.lines += index != own && (at_edge(span.end) || beyond != span.gaps.end());
        }
        return found;
    };
    const Ending edge = ending(second);
    return edge.parted > 0 && edge.lines >= kMinGutterLines && edge.lines > ending(first).lines;
}

/// A gap of a baseline that is a gutter.
struct Shown {
    Gap gap;
    std::size_t support;
    /// Taken over the gap before it, as the text between them goes with the text before.
    bool after_piece = false;
};

/// The gaps of a baseline that are gutters, each after enough text since the last one. The text
/// counts from the last gutter, not from any wide gap, since a loose space after a full stop may
/// come just before the gutter; of two gutters too close together, the one that the baselines
/// show more clearly is taken, as where a short equation number stands between its equation and
/// the gutter, and a wide one over a narrow one, as after the number of an entry in a list; where
/// they show both alike, the wider, as a loose space before the last word of a column's line is
/// narrower than the gutter after it; and the second where the text between goes with the text
/// before. A gutter taken so gives way only to one that the baselines show more clearly, not to a
/// wider one: the text after it, as the number of a chapter that opens the other column's line
/// beside the last entry of a column of contents, starts that line.
std::vector<Shown> gutters_of(std::span<const InkSpan> spans, std::size_t own) {
    std::vector<Shown> found;
    for (const Gap& gap : spans[own].gaps) {
        const auto support = gutter_support(spans, own, gap);
        if (!support) continue;
        const auto text_after = [&](std::size_t count) {
            return gap.from - (count == 0 ? spans[own].begin : found[count - 1].gap.to) >=
                   kMinTextBeforeGutter * gap.size;
        };
        if (text_after(found.size())) {
            found.push_back({gap, *support});
        } else if (!found.empty() && text_after(found.size() - 1)) {
            const Shown& last = found.back();
            // Alike, the wider wins, unless the last was taken for the text before it.
            const auto width = [&](const Gap& of) { return last.after_piece ? 0 : of.width(); };
            if (goes_before(spans, own, last.gap, gap)) {
                found.back() = {gap, *support, true};
            } else if (std::tuple(gap.is_wide(), *support, width(gap)) >
                       std::tuple(last.gap.is_wide(), last.support, width(last.gap))) {
                found.back() = {gap, *support};
            }
        }
    }
    return found;
}

/// Whether a baseline takes a gap at `taken` for its gutter, as another baseline of its column
/// took it after a short piece that goes with the text before: its text ends at the same edge
/// after a piece as short, between one of its gutters that keeps its line and a gap as wide as a
/// gutter, reaching as far. Takes it.
bool take_after_piece(const InkSpan& span, std::vector<Shown>& gutters, const Gap& taken) {
    const double tolerance = kJustifiedEdge * taken.size;
    const auto second = std::ranges::find_if(span.gaps, [&](const Gap& gap) {
        return std::abs(gap.from - taken.from) <= tolerance && gap.to >= taken.to - tolerance;
    });
    if (second == span.gaps.end() || !second->is_wide()) return false;
    const auto after = std::ranges::partition_point(
        gutters, [&](const Shown& gutter) { return gutter.gap.to <= second->from; });
    if (after == gutters.begin() || (after != gutters.end() && after->gap.from <= second->from))
        return false;
    Shown& first = *std::prev(after);
    if (!first.gap.keeps_line() ||
        second->from - first.gap.to >= kMinTextBeforeGutter * second->size) {
        return false;
    }
    first = {*second, first.support, true};
    return true;
}

/// The baselines of one column take one gutter: where one takes the gap after a short piece for
/// its gutter, as after the page of an entry of contents, those within reach that end at the
/// same edge after such a piece take it too, though the lines around them show both gaps alike,
/// as where leaders end every entry at one edge before its page; and so on down the column.
void take_gutters_after_pieces(std::span<const InkSpan> spans,
                               std::vector<std::vector<Shown>>& shown) {
    std::vector<std::size_t> taking;
    for (std::size_t index = 0; index < spans.size(); ++index) {
        if (std::ranges::any_of(shown[index], &Shown::after_piece)) taking.push_back(index);
    }
    while (!taking.empty()) {
        const std::size_t own = taking.back();
        taking.pop_back();
        for (const Shown& gutter : shown[own]) {
            if (!gutter.after_piece) continue;
            for (std::size_t other = own - std::min(own, kGutterReach);
                 other < std::min(spans.size(), own + kGutterReach + 1); ++other) {
                if (other != own && spans[other].angle == spans[own].angle &&
                    take_after_piece(spans[other], shown[other], gutter.gap)) {
                    taking.push_back(other);
                }
            }
        }
    }
}

/// Where a baseline's entries end at their pages after a leader, with more text beyond a
/// gutter's width or none: the gaps after such pages, from the left, and the end of its ink where
/// its last entry ends so, as the lines of a column whose baselines are out of step with the
/// next column's do.
std::vector<double> leader_page_ends(const InkSpan& span) {
    std::vector<double> ends;
    for (std::size_t at = 0; at < span.gaps.size(); ++at) {
        const Gap& leader = span.gaps[at];
        if (!leader.after_leader || !leader.before_word) continue;
        const bool last = at + 1 == span.gaps.size();
        const double page_end = last ? span.end : span.gaps[at + 1].from;
        // The last dot of the leader is no page: the gap after it lies before the page.
        if ((last || (!span.gaps[at + 1].after_leader && span.gaps[at + 1].is_wide())) &&
            page_end - leader.to < kMinTextBeforeGutter * leader.size) {
            ends.push_back(page_end);
        }
    }
    return ends;
}

/// How many of the baselines near `own`, up to `kGutterReach` on each side, end an entry at its
/// page at the edge `edge`. Only the baselines whose ink reaches that edge are asked, as the lines
/// of the column it bounds: where the columns' baselines are out of step, those of the next column
/// and the headings of the entries come between them, about one for each of the column's own, so
/// no baseline further than twice the reach is asked. The lines of entries far above or below,
/// past a stretch of lines that stop short of the edge, say nothing of this baseline's gutter.
std::size_t leader_pages_ending_at(std::span<const InkSpan> spans,
                                   std::span<const std::vector<double>> ends, std::size_t own,
                                   double edge, double tolerance) {
    constexpr auto kFurthest = static_cast<std::ptrdiff_t>(2 * kGutterReach);
    std::size_t ending = 0;
    for (const std::ptrdiff_t step : {std::ptrdiff_t{-1}, std::ptrdiff_t{1}}) {
        std::size_t asked = 0;
        for (std::ptrdiff_t apart = 1; apart <= kFurthest && asked < kGutterReach; ++apart) {
            const std::ptrdiff_t other = static_cast<std::ptrdiff_t>(own) + step * apart;
            if (other < 0 || other >= std::ssize(spans)) break;
            const InkSpan& span = spans[static_cast<std::size_t>(other)];
            if (span.angle != spans[own].angle || span.end < edge - tolerance || span.begin > edge)
                continue;
            ++asked;
            ending += std::ranges::any_of(ends[static_cast<std::size_t>(other)], [&](double end) {
                return std::abs(end - edge) <= tolerance;
            });
        }
    }
    return ending;
}

/// Two columns of entries, each run out in a leader to its page, whose columns share their
/// baselines and their type: the pages of the left column end at one edge, and the gap after
/// them, a little wider than a word space, is the gutter, not the one between a leader and its
/// page. Where baselines within reach end a leader and its page at the edge of one of a
/// baseline's wide gaps, as an entry whose page follows its words without a leader does, that gap
/// is its gutter, in place of one that the page stands after.
void take_gutters_after_leader_pages(std::span<const InkSpan> spans,
                                     std::vector<std::vector<Shown>>& shown) {
    std::vector<std::vector<double>> ends(spans.size());
    bool any = false;
    for (std::size_t index = 0; index < spans.size(); ++index) {
        ends[index] = leader_page_ends(spans[index]);
        any = any || !ends[index].empty();
    }
    if (!any) return;
    for (std::size_t own = 0; own < spans.size(); ++own) {
        const InkSpan& span = spans[own];
        for (const Gap& gap : span.gaps) {
            if (!gap.is_wide()) continue;
            const std::size_t ending =
                leader_pages_ending_at(spans, ends, own, gap.from, kJustifiedEdge * gap.size);
            if (ending < kMinGutterLines) continue;
            std::vector<Shown>& gutters = shown[own];
            const double least_text = kMinTextBeforeGutter * gap.size;
            // The gutters that end within a page's width before it, or that start within a
            // page's width after it, as the space after the number of an entry of the next
            // column does: it takes their place, and the number stays with its title.
            const auto first = std::ranges::find_if(
                gutters, [&](const Shown& taken) { return taken.gap.to > gap.from - least_text; });
            const auto last = std::find_if(first, gutters.end(), [&](const Shown& taken) {
                return taken.gap.from >= gap.to + least_text;
            });
            const bool text_before =
                gap.from - (first == gutters.begin() ? span.begin : std::prev(first)->gap.to) >=
                least_text;
            const bool text_after =
                (last == gutters.end() ? span.end : last->gap.from) - gap.to >= least_text;
            if (!text_before || !text_after) continue;
            const std::size_t support = ending;
            const auto at = gutters.erase(first, last);
            gutters.insert(at, Shown{gap, support});
        }
    }
}

/// A gutter that a baseline shows is a passage for the baselines around it too, though loose
/// spaces before it on its line keep it out of its wide gaps: so the first lines of columns under
/// text across the page, beside a justified line, find their gutter. Gives the gutters that each
/// baseline shows once they are open.
std::vector<std::vector<Shown>> open_shown_gutters(std::vector<InkSpan>& spans) {
    std::vector<std::vector<Shown>> shown(spans.size());
    for (std::size_t index = 0; index < spans.size(); ++index)
        shown[index] = gutters_of(spans, index);
    std::vector<std::size_t> opened;
    for (std::size_t index = 0; index < spans.size(); ++index) {
        std::vector<Gap>& wide = spans[index].wide_gaps;
        std::vector<Gap> added;
        for (const Shown& gutter : shown[index]) {
            if (!std::ranges::binary_search(wide, gutter.gap.from, {}, &Gap::from))
                added.push_back(gutter.gap);
        }
        if (added.empty()) continue;
        wide.insert(wide.end(), added.begin(), added.end());
        std::ranges::sort(wide, {}, &Gap::from);
        opened.push_back(index);
    }
    // The gutters that a baseline shows depend on the gaps of the baselines within reach of it,
    // and on its own: they change only near a baseline that opened one.
    for (std::size_t index = 0; index < spans.size(); ++index) {
        const auto near = std::ranges::lower_bound(opened, index - std::min(index, kGutterReach));
        if (near != opened.end() && *near <= index + kGutterReach)
            shown[index] = gutters_of(spans, index);
    }
    take_gutters_after_pieces(spans, shown);
    take_gutters_after_leader_pages(spans, shown);
    return shown;
}

}  // namespace

std::vector<std::vector<double>> gutter_ends(const std::vector<Group>& groups,
                                             const std::vector<Marks>& marks) {
    std::vector<InkSpan> spans;
    std::vector<double> sizes;
    for (std::size_t index = 0; index < groups.size(); ++index) {
        spans.push_back(ink_span(groups[index], marks[index]));
        sizes.push_back(spans.back().size);
    }
    const double page_size = layout::median(std::move(sizes));
    for (InkSpan& span : spans)
        span.small = span.size < kMinSizeShareInBlock * page_size;
    const std::vector<std::vector<Shown>> gutters = open_shown_gutters(spans);
    const std::vector<NoteColumn> notes = note_columns(spans);
    std::vector<std::vector<double>> ends(groups.size());
    for (std::size_t index = 0; index < spans.size(); ++index) {
        for (const Shown& gutter : gutters[index])
            ends[index].push_back(gutter.gap.to);
        const std::optional<double> note =
            notes.empty() ? std::nullopt
                          : note_start(spans[index], groups[index], marks[index], notes);
        if (note && (ends[index].empty() || ends[index].back() < *note))
            ends[index].push_back(*note);
    }
    return ends;
}

}  // namespace talvine::pdf::segment_steps
