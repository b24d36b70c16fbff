#include "pdf/text/margin_notes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ranges>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "pdf/text/line_marks.hpp"

namespace talvine::pdf::layout {
namespace {

/// The last segment of the line of text above the segment at `index` that starts at or right of
/// `text_start`, if that line lies within a line's step.
const TextSegment* line_above(Segments segments, std::size_t index, double text_start) {
    const TextSegment& segment = segments[index];
    for (std::size_t other = index; other-- > 0;) {
        const TextSegment& above = segments[other];
        if (above.group == segment.group || above.box.x0 < text_start) continue;
        return segment.box.y1 - above.box.y1 <= kMaxLineStep * segment.size ? &above : nullptr;
    }
    return nullptr;
}

bool has_letter(std::string_view text) {
    return std::ranges::any_of(CodePoints(text), [](char32_t c) { return is_alphabetic(c); });
}

/// Where most of the lines of a block start and end.
struct Measure {
    double start;
    double end;
};

/// How far past the end of a block's measure a line of the block may end: a little, or, where its
/// last glyph is a full-width mark of Chinese or Japanese, as a full stop, by the advance of that
/// mark, which the page lets hang over the edge; the line still fills the measure.
double end_slack(const TextSegment& line) {
    const std::string_view text = trim(line.text);
    const char32_t last = text.empty() ? 0 : decode_before(text, text.size()).code_point;
    const bool wide_mark = (last >= 0x3000 && last <= 0x303F) || (last >= 0xFF01 && last <= 0xFF60);
    return (wide_mark ? kGutterWidth : kStartTolerance) * line.size;
}

/// Whether a short text stands clear of the block's measure on one side, in its margin.
bool in_margin(const TextSegment& segment, const Measure& measure) {
    const double clearance = kNarrowGutterWidth * segment.size;
    return segment.box.x1 <= measure.start - clearance || segment.box.x0 >= measure.end + clearance;
}

/// Whether a text holds a leader of dots, as an entry of contents or an index does on its way
/// to its page.
bool holds_leader(std::string_view text) {
    return text.find("...") != std::string_view::npos ||
           text.find(". . .") != std::string_view::npos;
}

/// Whether a text starts with the number of a section, as "2" or "3.1" before a word.
bool starts_with_section(std::string_view text) {
    const std::string_view trimmed = trim(text);
    const std::size_t space = trimmed.find(' ');
    if (space == 0 || space == std::string_view::npos) return false;
    const std::string_view number = trimmed.substr(0, space);
    return number.find_first_not_of("0123456789.") == std::string_view::npos &&
           number.front() != '.';
}

/// Moves the segments that `chosen` marks to the front, each part in the order it came in.
void move_to_front(Segments segments, const std::vector<bool>& chosen) {
    std::vector<TextSegment> moved;
    moved.reserve(segments.size());
    for (const bool of_chosen : {true, false}) {
        for (std::size_t index = 0; index < segments.size(); ++index) {
            if (chosen[index] == of_chosen) moved.push_back(std::move(segments[index]));
        }
    }
    std::ranges::move(moved, segments.begin());
}

/// The number that a text of figures alone gives, none for any other text. A capital letter may
/// follow the figures, as a parallel edition marks the lines of the text on its right with "R".
/// A roman numeral in small letters counts as well, as the lines of a preface may be numbered.
std::optional<std::uint32_t> line_number(std::string_view text) {
    std::string_view figures = trim(text);
    if (const std::optional<std::uint32_t> roman = small_roman_value(figures)) return roman;
    if (figures.size() > 1 && figures.back() >= 'A' && figures.back() <= 'Z')
        figures.remove_suffix(1);
    if (figures.empty() || figures.size() > kMaxLineNumberFigures) return std::nullopt;
    std::uint32_t number = 0;
    for (const char c : figures) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return number;
}

/// Whether the segments at `numbers`, from the top, go up in equal steps of a few, each a step
/// on from the last, as numbers on every few lines do: from a multiple of the step, or from the
/// first line of a count that starts anew on each page ("1", "4", "7" …). Odd numbers two apart
/// are as often the lines of verse or code numbered on every line, some of them set apart, so a
/// count from the first line takes a step of three or more.
bool in_equal_steps(Segments stretch, std::span<const std::size_t> numbers) {
    if (numbers.size() < 2) return false;
    const std::uint32_t first = *line_number(stretch[numbers[0]].text);
    const std::uint32_t second = *line_number(stretch[numbers[1]].text);
    if (second <= first) return false;
    const std::uint32_t step = second - first;
    const bool from_first_line = step > kMinLineNumberStep && first % step == 1;
    if (step < kMinLineNumberStep || (first % step != 0 && !from_first_line)) return false;
    for (std::size_t index = 1; index < numbers.size(); ++index) {
        const std::uint32_t before = *line_number(stretch[numbers[index - 1]].text);
        const std::uint32_t number = *line_number(stretch[numbers[index]].text);
        if (number <= before || number - before != step) return false;
    }
    return true;
}

/// Whether the segments at `numbers`, one a line from the top, go up in equal steps of a few
/// and lines apart, as numbers on every few lines do however many lines of displays lie between
/// them. `line_of` gives the line of each segment.
bool in_equal_steps(Segments stretch, std::span<const std::size_t> numbers,
                    std::span<const std::size_t> line_of) {
    for (std::size_t index = 1; index < numbers.size(); ++index) {
        if (line_of[numbers[index]] - line_of[numbers[index - 1]] < 2) return false;
    }
    return in_equal_steps(stretch, numbers);
}

/// Whether the segments at `numbers`, one a line from the top, count up from line to line:
/// mostly by as many as the lines from each to the next, as numbers on every line or on every
/// few lines of prose keep pace with its lines, where a line without its number, as a display
/// or a table, may lie between now and then, while contents number their chapters, not their
/// lines; or in equal steps of a few. `line_of` gives the line of each segment; the lines that
/// `displayed` marks are those of a display, which the count passes over, as a count that
/// numbers the prose leaves the pieces of its formulas without numbers, where it keeps pace with
/// the lines somewhere without passing over one: where every number stands alone between
/// displays, as exercises of a line each over their formulas, the numbers count the exercises.
bool count_up(Segments stretch, std::span<const std::size_t> numbers,
              std::span<const std::size_t> line_of, const std::vector<bool>& displayed) {
    if (numbers.size() < kMinColumnLines) return false;
    std::size_t with_lines = 0;
    std::size_t past_displays = 0;
    for (std::size_t index = 1; index < numbers.size(); ++index) {
        const std::uint32_t before = *line_number(stretch[numbers[index - 1]].text);
        const std::uint32_t number = *line_number(stretch[numbers[index]].text);
        if (number <= before) return false;
        const std::size_t from = line_of[numbers[index - 1]];
        const std::size_t to = line_of[numbers[index]];
        std::size_t lines = to - from;
        for (std::size_t line = from + 1; line < to; ++line)
            lines -= displayed[line];
        if (number - before == to - from) {
            ++with_lines;
        } else if (number - before == lines) {
            ++past_displays;
        }
    }
    if (in_equal_steps(stretch, numbers, line_of)) return true;
    const std::size_t in_turn = with_lines > 0 ? with_lines + past_displays : 0;
    return in_turn * kMinLinesNumberedInTurn >=
           (numbers.size() - 1) * (kMinLinesNumberedInTurn - 1);
}

/// Whether the segments at `numbers`, one a line from the top, go down somewhere from one line's
/// number to the next.
bool counts_down(Segments stretch, std::span<const std::size_t> numbers) {
    for (std::size_t index = 1; index < numbers.size(); ++index) {
        if (*line_number(stretch[numbers[index]].text) <=
            *line_number(stretch[numbers[index - 1]].text)) {
            return true;
        }
    }
    return false;
}

/// Of the segments at `numbers`, those that line up with most of them at their starts, and those
/// that line up so at their ends, as figures set flush to one side do; the way that keeps more
/// first. Where two columns of figures stand close, one way may take in both.
std::array<std::vector<std::size_t>, 2> lined_up_ways(Segments stretch,
                                                      std::span<const std::size_t> numbers) {
    std::array<std::vector<std::size_t>, 2> ways;
    for (const bool at_start : {true, false}) {
        const auto edge = [&](std::size_t index) {
            return at_start ? stretch[index].box.x0 : stretch[index].box.x1;
        };
        std::vector<double> edges;
        for (const std::size_t index : numbers)
            edges.push_back(edge(index));
        const double middle = median(edges);
        std::vector<std::size_t>& kept = ways[at_start ? 0 : 1];
        for (const std::size_t index : numbers) {
            if (std::abs(edge(index) - middle) <= kStartTolerance * stretch[index].size)
                kept.push_back(index);
        }
    }
    if (ways[1].size() > ways[0].size()) std::swap(ways[0], ways[1]);
    return ways;
}

/// Of the segments at `numbers`, those that line up with most of them, the one way that keeps more.
std::vector<std::size_t> lined_up(Segments stretch, std::span<const std::size_t> numbers) {
    return std::move(lined_up_ways(stretch, numbers)[0]);
}

/// The segments at `numbers`, one a line from the top, parted into the runs that count up: each
/// number goes on the run whose last number it follows most closely, by no more than the lines
/// between them, as a line without a number may lie between. Where two columns of numbers stand
/// close together, as those of a listing set into numbered prose, each is a run of its own.
/// `line_of` gives the line of each segment.
std::vector<std::vector<std::size_t>> counting_runs(Segments stretch,
                                                    std::span<const std::size_t> numbers,
                                                    std::span<const std::size_t> line_of) {
    std::vector<std::vector<std::size_t>> runs;
    for (const std::size_t index : numbers) {
        const std::uint32_t number = *line_number(stretch[index].text);
        std::vector<std::size_t>* on = nullptr;
        std::uint32_t closest = 0;
        for (std::vector<std::size_t>& run : runs) {
            const std::uint32_t last = *line_number(stretch[run.back()].text);
            if (number <= last || number - last > line_of[index] - line_of[run.back()]) continue;
            if (on == nullptr || number - last < closest) {
                on = &run;
                closest = number - last;
            }
        }
        if (on != nullptr) {
            on->push_back(index);
        } else if (runs.size() < kMaxNumberRuns) {
            runs.push_back({index});
        }
    }
    return runs;
}

/// Where the side of a column of numbers that faces its text lies, the column standing in the
/// `left` margin or else in the right: the furthest right of their ends, or the furthest left of
/// their starts.
double edge_towards_text(Segments stretch, std::span<const std::size_t> numbers, bool left) {
    double edge = left ? -INFINITY : INFINITY;
    for (const std::size_t index : numbers) {
        const Box& box = stretch[index].box;
        edge = left ? std::max(edge, box.x1) : std::min(edge, box.x0);
    }
    return edge;
}

/// The usual step from one of the lines of text `beside` to the next, none where there are
/// fewer than two. A number alone on its baseline makes no line of text.
std::optional<double> step_of_lines(Segments stretch, std::span<const Stretch> beside) {
    std::vector<double> steps;
    const Stretch* above = nullptr;
    for (const Stretch& line : beside) {
        if (line.end - line.begin == 1 && line_number(stretch[line.begin].text)) continue;
        if (above != nullptr)
            steps.push_back(baseline_of(stretch[line.begin]) - baseline_of(stretch[above->begin]));
        above = &line;
    }
    if (steps.empty()) return std::nullopt;
    return median(std::move(steps));
}

/// Whether numbers spaced `spacing` apart down the lines `beside` keep to the steps of the lines
/// of text among them, as the figures of a table's column keep to its rows: the spacing is a
/// whole number of the usual step from one of those lines to the next. A number alone on its
/// baseline makes no line of text.
bool keeps_to_lines(Segments stretch, std::span<const Stretch> beside, double spacing) {
    const std::optional<double> step = step_of_lines(stretch, beside);
    if (!step) return true;
    const double in_steps = spacing / *step;
    return *step <= 0 || std::abs(in_steps - std::round(in_steps)) <= kMaxShareOffLines;
}

/// The numbers of a stretch's lines that a margin sets on a grid of its own, as a bill numbers
/// every fifth line at the same places down every page, whatever the steps of its lines: lined
/// up at one edge beside a block of text, clear of the text of every line from the first to the
/// last, going up in equal steps of a few and spaced evenly down the page, and most of them on
/// baselines of their own, between two lines of text rather than on one, or spaced as no whole
/// number of lines, so that they drift against the lines and only now and then fall on one. The
/// numbers of verse, a listing or a table's column stand on the baselines of their lines. None
/// where they make no such column; `lines` are the stretch's lines, `line_of` gives the line of
/// each segment, and `left` the margin.
std::vector<std::size_t> numbers_on_own_grid(Segments stretch, std::span<const Stretch> lines,
                                             std::span<const std::size_t> line_of, bool left) {
    std::vector<std::size_t> numbers;
    for (const Stretch& line : lines) {
        const std::size_t index = left ? line.begin : line.end - 1;
        if (line_number(stretch[index].text)) numbers.push_back(index);
    }
    numbers = lined_up(stretch, numbers);
    // The longest run of them that goes up by one step and down by one spacing is the grid's,
    // which a page's number at its head, lined up with it, does not keep.
    const auto step_after = [&](std::size_t at) {
        return std::pair(static_cast<std::int64_t>(*line_number(stretch[numbers[at + 1]].text)) -
                             *line_number(stretch[numbers[at]].text),
                         baseline_of(stretch[numbers[at + 1]]) - baseline_of(stretch[numbers[at]]));
    };
    std::size_t first = 0;
    std::size_t count = 0;
    for (std::size_t from = 0; from + 1 < numbers.size();) {
        const auto [step, spacing] = step_after(from);
        std::size_t to = from + 1;
        while (to + 1 < numbers.size()) {
            const auto [next_step, next_spacing] = step_after(to);
            if (next_step != step ||
                std::abs(next_spacing - spacing) > kStartTolerance * stretch[numbers[to]].size) {
                break;
            }
            ++to;
        }
        if (to + 1 - from > count) {
            first = from;
            count = to + 1 - from;
        }
        from = to;
    }
    const std::span<const std::size_t> run = std::span(numbers).subspan(first, count);
    if (run.size() < kMinColumnLines) return {};
    const std::size_t first_line = line_of[run.front()];
    const std::span<const Stretch> lines_beside =
        lines.subspan(first_line, line_of[run.back()] + 1 - first_line);
    const double spacing = (baseline_of(stretch[run.back()]) - baseline_of(stretch[run.front()])) /
                           static_cast<double>(run.size() - 1);
    // A ladder drawn beside a box numbers each of its lines, one up at each line's step, though
    // set off their baselines, in figures smaller than its text: the pages of a column of
    // contents, which may stand so beside the next column's entries, are in the entries' size.
    const auto ladder = [&] {
        const std::optional<double> step = step_of_lines(stretch, lines_beside);
        if (!step || *step <= 0 || std::abs(spacing / *step - 1) > kMaxShareOffLines ||
            *line_number(stretch[run[1]].text) != *line_number(stretch[run[0]].text) + 1) {
            return false;
        }
        std::vector<double> sizes;
        for (const Stretch& line : lines_beside) {
            for (std::size_t index = line.begin; index < line.end; ++index) {
                if (!line_number(stretch[index].text)) sizes.push_back(stretch[index].size);
            }
        }
        const double text_size = median(std::move(sizes));
        return std::ranges::all_of(run, [&](std::size_t index) {
            return stretch[index].size < (1 - kSizeToleranceInParagraph) * text_size;
        });
    };
    if (!in_equal_steps(stretch, run) && !ladder()) return {};
    const auto between_lines =
        static_cast<std::size_t>(std::ranges::count_if(run, [&](std::size_t index) {
            const Stretch& line = lines[line_of[index]];
            return line.end - line.begin == 1;
        }));
    // Where the grid drifts against the lines, spaced as no whole number of their steps, some of
    // its numbers fall on a line, beyond the gutter, and count with it, as long as enough stand
    // between: the figures of a table's column keep to its rows.
    const bool drifts =
        kMinShareBetweenLines.of * between_lines >= kMinShareBetweenLines.in * run.size() &&
        !keeps_to_lines(stretch, lines_beside, spacing);
    if (2 * between_lines <= run.size() && !drifts) return {};
    numbers = std::vector<std::size_t>(run.begin(), run.end());
    const double edge = edge_towards_text(stretch, numbers, left);
    // The numbers between which text stands follow one another: the grid may go on above or
    // below the text of a page that it does not fill.
    bool text_between = false;
    std::size_t beside_text = 0;
    std::size_t last_beside_text = 0;
    for (std::size_t at = 0, line = line_of[numbers.front()]; line <= line_of[numbers.back()];
         ++line) {
        for (std::size_t index = lines[line].begin; index < lines[line].end; ++index) {
            if (at < numbers.size() && index == numbers[at]) {
                // A number that falls on a line stands beside its text, which follows it in the
                // left margin.
                const bool on_text = std::ranges::any_of(
                    stretch.subspan(lines[line].begin, lines[line].end - lines[line].begin),
                    [&](const TextSegment& text) {
                        return &text != &stretch[index] && has_letter(text.text);
                    });
                if (text_between || (at > 0 && on_text)) {
                    if (beside_text > 0 && last_beside_text + 1 != at) return {};
                    ++beside_text;
                    last_beside_text = at;
                }
                text_between = false;
                ++at;
                continue;
            }
            const TextSegment& text = stretch[index];
            const double clearance = kGutterWidth * text.size;
            if (left ? text.box.x0 < edge + clearance : text.box.x1 > edge - clearance) return {};
            text_between = text_between || (at > 0 && has_letter(text.text));
        }
    }
    return beside_text + 1 >= kMinColumnLines ? numbers : std::vector<std::size_t>();
}

/// The number of a line set close before its text in one segment, as a number in the text's
/// size less than a column gap from it, parted from that text, if the segment starts so; or,
/// where not `leading`, set close after its text, as a number in a column at a fixed place right
/// of ragged lines comes as close to the longest of them, if the segment ends so.
std::optional<PartedWord> part_number(const TextSegment& segment, bool leading) {
    const std::string_view text = trim(segment.text);
    const std::size_t space = leading ? text.find(' ') : text.rfind(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view number = leading ? text.substr(0, space) : text.substr(space + 1);
    const std::string_view rest = leading ? text.substr(space) : text.substr(0, space);
    if (!line_number(number) || !has_letter(rest)) return std::nullopt;
    // After its text, the number stands apart from the measure, further than the words of the
    // line from one another: a line that ends in a number of its own sentence spaces it as a word.
    if (!leading &&
        !(segment.last_word_space > segment.widest_word_space + kWordGap * segment.size)) {
        return std::nullopt;
    }
    return leading ? part_first_word(segment) : part_last_word(segment);
}

/// The stretch with the segments parted at their numbers where `part` says so, the number
/// before its text where `leading`, else after it.
template <typename Part>
std::vector<TextSegment> with_numbers_parted(Segments stretch, bool leading, Part part) {
    std::vector<TextSegment> parted;
    parted.reserve(stretch.size());
    for (const TextSegment& segment : stretch) {
        std::optional<PartedWord> pieces =
            part(segment) ? part_number(segment, leading) : std::nullopt;
        if (!pieces) {
            parted.push_back(segment);
            continue;
        }
        if (!leading) std::swap(pieces->word, pieces->text);
        parted.push_back(std::move(pieces->word));
        parted.push_back(std::move(pieces->text));
    }
    return parted;
}

/// Whether a segment of a stretch is the first of its line where `leading`, else the last: only
/// the first may start with the line's number, and only the last end with it.
bool at_line_edge(Segments stretch, std::size_t index, bool leading) {
    return leading
               ? index == 0 || stretch[index - 1].group != stretch[index].group
               : index + 1 == stretch.size() || stretch[index + 1].group != stretch[index].group;
}

/// Whether enough lines of a stretch start with a number, where `leading`, or else end with one,
/// for a column, some of them set close to their text in one segment.
bool may_part_numbers(Segments stretch, bool leading) {
    // Numbers after their text may stand apart from it on most lines and close to it on a few,
    // as beside lines set overfull: those apart count towards the column too.
    std::size_t candidates = 0;
    std::size_t close = 0;
    for (std::size_t index = 0; index < stretch.size(); ++index) {
        if (!at_line_edge(stretch, index, leading)) continue;
        const TextSegment& segment = stretch[index];
        const bool apart = !leading && index > 0 && stretch[index - 1].group == segment.group &&
                           line_number(segment.text).has_value();
        close += part_number(segment, leading).has_value();
        candidates += apart;
    }
    candidates += close;
    return close > 0 && candidates >= kMinColumnLines;
}

}  // namespace

bool may_part_line_numbers(Segments stretch) {
    return may_part_numbers(stretch, true) || may_part_numbers(stretch, false);
}

std::optional<PartedLineNumbers> part_line_numbers(Segments stretch, bool after_text_only) {
    for (const bool leading : {true, false}) {
        if ((leading && after_text_only) || !may_part_numbers(stretch, leading)) continue;
        const auto at_edge = [&](const TextSegment& segment) {
            return at_line_edge(stretch, static_cast<std::size_t>(&segment - stretch.data()),
                                leading);
        };
        // Each number that the column takes, by its baseline and where it starts: the others are
        // words of their lines, and stay there.
        std::vector<TextSegment> trial = with_numbers_parted(stretch, leading, at_edge);
        const std::size_t found = move_line_numbers(trial).numbers;
        if (found == 0) continue;
        std::vector<std::pair<std::size_t, double>> taken;
        for (const TextSegment& number : std::span(trial).last(found))
            taken.emplace_back(number.group, number.box.x0);
        std::ranges::sort(taken);
        // A segment is found again by where its number starts.
        const auto number_start = [&](const TextSegment& segment) {
            return leading ? segment.box.x0 : segment.last_word_start;
        };
        PartedLineNumbers parted{
            with_numbers_parted(stretch, leading,
                                [&](const TextSegment& segment) {
                                    return at_edge(segment) &&
                                           std::ranges::binary_search(
                                               taken,
                                               std::pair(segment.group, number_start(segment)));
                                }),
            0, 0};
        const MovedLineNumbers moved = move_line_numbers(parted.segments);
        parted.notes = moved.notes;
        parted.numbers = moved.numbers;
        return parted;
    }
    return std::nullopt;
}

namespace {

/// The number that starts a line of a stretch, and where it and the text after it stand.
struct LeadingNumber {
    std::uint32_t value;
    /// The segment that holds it.
    std::size_t index;
    double start;
    double end;
    double size;
    /// Where the text after it starts on its baseline, NaN where it stands alone.
    double text_start;
    /// Whether it is a segment of its own, parted from that text.
    bool apart;
};

/// The number that starts the line `line` of `stretch`, if one does: a segment of figures alone,
/// or the first word of a segment whose text goes on after it.
std::optional<LeadingNumber> leading_number(Segments stretch, const Stretch& line) {
    const TextSegment& first = stretch[line.begin];
    const std::string_view text = trim(first.text);
    if (const std::optional<std::uint32_t> alone = line_number(text)) {
        const bool followed = line.end - line.begin > 1;
        return LeadingNumber{*alone,       line.begin,
                             first.box.x0, first.box.x1,
                             first.size,   followed ? stretch[line.begin + 1].box.x0 : NAN,
                             true};
    }
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos || std::isnan(first.first_word_end) ||
        std::isnan(first.word_starts[0])) {
        return std::nullopt;
    }
    const std::optional<std::uint32_t> leading = line_number(text.substr(0, space));
    if (!leading) return std::nullopt;
    return LeadingNumber{*leading,   line.begin,           first.box.x0, first.first_word_end,
                         first.size, first.word_starts[0], false};
}

/// The number `number` and the text `text` after it on its baseline as one segment, as they
/// would be where a word's space parted them.
TextSegment joined_number(const TextSegment& number, const TextSegment& text) {
    TextSegment joined = text;
    joined.text = std::string(trim(number.text));
    if (!text.text.empty() && !is_white_space(decode_at(text.text, 0).code_point))
        joined.text += ' ';
    joined.text += text.text;
    include_box(joined.box, number.box);
    joined.size = number.size;
    joined.weight = weight_of(joined.text);
    joined.pitch_after_first = text.pitch;
    joined.numbered = number.size <= kScriptSize.high * text.size;
    if (number.size > text.size) joined.baseline = number.baseline;
    joined.word_starts[0] = text.box.x0;
    std::copy_n(text.word_starts.begin(), kHangingWords - 1, joined.word_starts.begin() + 1);
    joined.word_ends[0] = number.box.x1;
    std::copy_n(text.word_ends.begin(), kHangingWords - 1, joined.word_ends.begin() + 1);
    joined.first_word_end = number.box.x1;
    if (std::isnan(text.last_word_space)) joined.last_word_space = text.box.x0 - number.box.x1;
    return joined;
}

}  // namespace

std::optional<std::vector<TextSegment>> join_line_numbers(Segments stretch) {
    // The runs of numbers that go up by one from line to line, lined up at their starts or
    // their ends with the first of their run; lines without a number may lie between.
    std::vector<std::vector<LeadingNumber>> runs;
    for (const Stretch& line : runs_of(stretch, group_of)) {
        const std::optional<LeadingNumber> number = leading_number(stretch, line);
        if (!number) continue;
        const auto follows = [&](const std::vector<LeadingNumber>& run) {
            const LeadingNumber& first = run.front();
            const double tolerance = kStartTolerance * first.size;
            return run.back().value + 1 == number->value &&
                   (std::abs(number->start - first.start) <= tolerance ||
                    std::abs(number->end - first.end) <= tolerance);
        };
        const auto run = std::ranges::find_if(runs, follows);
        if (run != runs.end()) {
            run->push_back(*number);
        } else if (runs.size() < kMaxNumberRuns) {
            runs.push_back({*number});
        }
    }
    std::vector<bool> joins(stretch.size(), false);
    // The numbers of the column's lines left blank, which number no text of another line.
    std::vector<bool> blank(stretch.size(), false);
    bool any = false;
    for (const std::vector<LeadingNumber>& run : runs) {
        if (run.size() < kMinColumnLines) continue;
        // The lines that start nearest to their numbers hold them in the same segment, as the
        // text of a line and its number are read: a table's next column starts apart from them.
        double nearest = INFINITY;
        for (const LeadingNumber& number : run) {
            if (!number.apart) nearest = std::min(nearest, number.text_start);
        }
        bool joined = false;
        for (const LeadingNumber& number : run) {
            // A number alone on its line has no text after it, which may be the stretch's end.
            if (!number.apart || std::isnan(number.text_start)) continue;
            const double indent = number.text_start - nearest;
            if (indent > kStartTolerance * stretch[number.index + 1].size) {
                joins[number.index] = true;
                joined = true;
            }
        }
        if (!joined) continue;
        any = true;
        // Where most of the column's numbers are set smaller than the text of their lines, as
        // a listing sets them, those of lines left blank are the listing's too.
        std::size_t smaller = 0;
        std::size_t with_text = 0;
        for (const LeadingNumber& number : run) {
            if (std::isnan(number.text_start)) continue;
            ++with_text;
            smaller += number.apart
                           ? number.size <= kScriptSize.high * stretch[number.index + 1].size
                           : stretch[number.index].numbered;
        }
        if (2 * smaller <= with_text) continue;
        for (const LeadingNumber& number : run) {
            if (number.apart && std::isnan(number.text_start)) blank[number.index] = true;
        }
    }
    if (!any) return std::nullopt;
    std::vector<TextSegment> joined;
    joined.reserve(stretch.size());
    for (std::size_t index = 0; index < stretch.size(); ++index) {
        if (joins[index]) {
            joined.push_back(joined_number(stretch[index], stretch[index + 1]));
            ++index;
            continue;
        }
        joined.push_back(stretch[index]);
        joined.back().numbered = joined.back().numbered || blank[index];
    }
    return joined;
}

namespace {

/// The notes found last, among which the one right above the next note stands: notes are found
/// down the page.
std::span<const std::size_t> latest(const std::vector<std::size_t>& found) {
    return std::span(found).last(std::min(found.size(), kNotesLookedBack));
}

/// A line of prose, not of a listing in a face whose letters take one width.
bool is_prose_line(const TextSegment& segment) {
    return segment.is_substantial() && segment.pitch == 0 && !segment.typewriter;
}

/// `block_measure` from the page's lines, or from its lines of prose alone with `by_prose`;
/// `shared` tells whether at least a column's lines that fill the measure start where it does.
std::optional<Measure> measure_of(Segments page, bool by_prose, bool& shared) {
    std::vector<double> starts;
    std::vector<double> ends;
    for (const TextSegment& segment : page) {
        if (!segment.is_substantial() || (by_prose && !is_prose_line(segment))) continue;
        starts.push_back(segment.box.x0);
        ends.push_back(segment.box.x1);
    }
    if (starts.size() < 2 * kMinColumnLines) return std::nullopt;
    const Measure around{median(std::move(starts)), median(std::move(ends))};
    if (around.end <= around.start) return std::nullopt;
    // The notes themselves, and the short last lines of paragraphs, do not set the measure:
    // where a page holds many notes, their starts would. Nor do the lines of items and the
    // indented first lines of paragraphs set its start, where those that fill it start.
    std::vector<const TextSegment*> lines;
    for (const TextSegment& segment : page) {
        if (segment.is_substantial() && (!by_prose || is_prose_line(segment)) &&
            segment.box.x1 - segment.box.x0 > kMaxNoteShare * (around.end - around.start)) {
            lines.push_back(&segment);
        }
    }
    if (lines.size() < 2 * kMinColumnLines) return std::nullopt;
    // Where most of `of` share the place that `at` gives: the place of the first line that the
    // most others lie within a tolerance of its size from; and the least place that at least a
    // column's lines share so. The places are sorted once, and the others of each line found by
    // bisection on both bounds of that tolerance.
    struct Shared {
        double most = 0;
        std::ptrdiff_t most_sharing = 0;
        std::optional<double> least;
    };
    const auto shared_places = [](const std::vector<const TextSegment*>& of, auto at) {
        std::vector<double> sorted;
        sorted.reserve(of.size());
        for (const TextSegment* line : of)
            sorted.push_back(at(*line));
        std::ranges::sort(sorted);
        Shared shared;
        std::ptrdiff_t most = -1;
        for (const TextSegment* line : of) {
            const double place = at(*line);
            const double tolerance = kStartTolerance * line->size;
            // Both bounds as the distance |other - place| <= tolerance reads them.
            const auto from = std::ranges::partition_point(
                sorted, [&](double other) { return place - other > tolerance; });
            const auto to = std::ranges::partition_point(
                sorted, [&](double other) { return other - place <= tolerance; });
            const std::ptrdiff_t sharing = std::max<std::ptrdiff_t>(0, to - from);
            if (sharing > most) {
                most = sharing;
                shared.most = place;
                shared.most_sharing = sharing;
            }
            if (sharing >= static_cast<std::ptrdiff_t>(kMinColumnLines) &&
                (!shared.least || place < *shared.least)) {
                shared.least = place;
            }
        }
        return shared;
    };
    const auto x0 = [](const TextSegment& line) { return line.box.x0; };
    const double text_end =
        shared_places(lines, [](const TextSegment& line) { return line.box.x1; }).most;
    std::vector<const TextSegment*> filling;
    for (const TextSegment* line : lines) {
        if (line->box.x1 >= text_end - kGutterWidth * line->size) filling.push_back(line);
    }
    // The block's lines start where the outermost of those that fill it start, as many as a
    // column's at least: the lines of a description set further in, under its term, fill a
    // narrower measure within the block's. A line whose text from where most of them start on
    // stands apart from its first words, as a note or a term set close before its line, starts
    // no line of the block there.
    const Shared shared_starts = shared_places(filling, x0);
    double most_start = shared_starts.most;
    // Where fewer than a column's lines of prose that fill it start together, as where names set
    // close before most of them start them, the lines start where their text after such a name
    // does, a gutter clear of it.
    shared = shared_starts.most_sharing >= static_cast<std::ptrdiff_t>(kMinColumnLines);
    if (!shared && by_prose) {
        const auto text_start = [](const TextSegment& line) {
            const double clearance = kNarrowGutterWidth * line.size;
            for (std::size_t word = 0; word < line.word_starts.size(); ++word) {
                if (line.word_starts[word] - line.word_ends[word] >= clearance)
                    return line.word_starts[word];
            }
            return line.box.x0;
        };
        const Shared text_starts = shared_places(filling, text_start);
        shared = text_starts.most_sharing >= static_cast<std::ptrdiff_t>(kMinColumnLines);
        if (shared) most_start = text_starts.most;
    }
    std::vector<const TextSegment*> led_by_text;
    for (const TextSegment* line : filling) {
        const double clearance = kNarrowGutterWidth * line->size;
        bool set_before = false;
        for (std::size_t word = 0; word < line->word_starts.size(); ++word) {
            set_before = set_before || (std::abs(line->word_starts[word] - most_start) <=
                                            kStartTolerance * line->size &&
                                        line->word_ends[word] <= most_start - clearance);
        }
        if (!set_before) led_by_text.push_back(line);
    }
    const std::optional<double> outermost = shared_places(led_by_text, x0).least;
    const Measure measure{outermost ? std::min(*outermost, most_start) : most_start, text_end};
    if (measure.end <= measure.start) return std::nullopt;
    return measure;
}

/// Where the lines of a page's block of text start and end, if the page has enough lines that
/// fill one measure. The lines of a listing, in a face whose letters take one width, start and
/// end where their code does, and may outnumber the paragraphs about them: where the lines of
/// prose alone fill a measure that enough of them start at, and the page's lines give one
/// plainly narrower, as the listing's own, the lines of prose give it.
std::optional<Measure> block_measure(Segments page) {
    bool shared = false;
    const std::optional<Measure> by_lines = measure_of(page, /*by_prose=*/false, shared);
    if (static_cast<std::size_t>(std::ranges::count_if(page, is_prose_line)) <
        2 * kMinColumnLines) {
        return by_lines;
    }
    const std::optional<Measure> by_prose = measure_of(page, /*by_prose=*/true, shared);
    if (!by_prose || !shared) return by_lines;
    const auto width = [](const Measure& measure) { return measure.end - measure.start; };
    if (by_lines && width(*by_lines) >= (1 - kMaxNoteShare) * width(*by_prose)) return by_lines;
    return by_prose;
}

bool under_a_note(Segments page, const std::vector<std::size_t>& found, const TextSegment& segment,
                  bool either_side);

/// Whether the roman numerals in small letters that stand alone on a page count its lines: at
/// least a column's worth of them, each on a baseline of its own further down, going up from
/// one to the next. They are numbers, as figures are, and no notes; one that stands alone, as a
/// sign "i" beside a paragraph, may be a note.
bool roman_numerals_count(Segments page) {
    std::size_t numerals = 0;
    std::optional<std::pair<std::size_t, std::uint32_t>> last;
    for (const TextSegment& segment : page) {
        const std::optional<std::uint32_t> value = small_roman_value(trim(segment.text));
        if (!value) continue;
        if (last && (segment.group <= last->first || *value <= last->second)) return false;
        last = std::pair(segment.group, *value);
        ++numerals;
    }
    return numerals >= kMinColumnLines;
}

/// Whether a segment holds words that may make a note: figures alone, as a page number, and
/// roman numerals that count the lines, as `roman_numerals_count` gives, do not.
bool may_be_note(const TextSegment& segment, bool numerals_count) {
    return has_letter(segment.text) && !(numerals_count && small_roman_value(trim(segment.text)));
}

/// The notes of a page's margins beside its block of text, where the page's lines give the block
/// a measure: see `take_margin_notes`.
std::size_t notes_beside_block(Segments page) {
    const std::optional<Measure> found_measure = block_measure(page);
    if (!found_measure) return 0;
    const bool numerals_count = roman_numerals_count(page);
    const Measure measure = *found_measure;
    const double width = measure.end - measure.start;
    // The lines of the block: those within its measure, most of them filling it, as the lines of
    // paragraphs do, where those of a table or a list end wherever their text does; the cells of
    // a figure or a table among the paragraphs, narrower than a note may be, are not counted. Nor
    // are the lines of a listing among paragraphs, in a face whose letters take one width, which
    // end where their code does, where lines of prose fill the measure.
    std::vector<const TextSegment*> block;
    std::size_t lines_in_block = 0;
    std::size_t full = 0;
    std::size_t lines_of_code = 0;
    std::size_t full_of_prose = 0;
    const auto fills = [&](const TextSegment& line) {
        return line.box.x1 >= measure.end - kGutterWidth * line.size;
    };
    for (const TextSegment& segment : page) {
        const double slack = kStartTolerance * segment.size;
        if (!segment.is_substantial() || segment.box.x0 < measure.start - slack ||
            segment.box.x1 > measure.end + end_slack(segment)) {
            continue;
        }
        block.push_back(&segment);
    }
    // A line of prose short of the measure alone on its baseline that ends a paragraph, before
    // a display, a figure or a paragraph set further in or further down, or set further in
    // itself, as a line of a caption is, shows no more than the lines of a paragraph do that its
    // block is no table or list: those hold short lines one right under another at the block's
    // start, or beside one another, as cells or parallel texts do. Lines of code are counted
    // as code, below.
    const auto ends_short_by_rights = [&](std::size_t place) {
        const TextSegment& line = *block[place];
        const double slack = kStartTolerance * line.size;
        const auto beside = [&](std::size_t other) {
            return other < block.size() && block[other]->group == line.group;
        };
        if (line.pitch > 0 || (place > 0 && beside(place - 1)) || beside(place + 1)) return false;
        if (line.box.x0 > measure.start + slack) return true;
        const std::size_t next = place + 1;
        if (next == block.size()) return true;
        const TextSegment& under = *block[next];
        return under.box.x0 > measure.start + slack ||
               under.box.y1 - line.box.y1 > kMaxLineStep * under.size;
    };
    for (std::size_t place = 0; place < block.size(); ++place) {
        const TextSegment& segment = *block[place];
        const bool wide = segment.box.x1 - segment.box.x0 > kMaxNoteShare * width &&
                          (fills(segment) || !ends_short_by_rights(place));
        lines_in_block += wide;
        full += fills(segment);
        lines_of_code += wide && segment.pitch > 0 && !fills(segment);
        full_of_prose += segment.pitch == 0 && fills(segment);
    }
    if (full_of_prose >= kMinColumnLines) lines_in_block -= lines_of_code;
    if (block.size() < 2 * kMinColumnLines || 2 * full <= lines_in_block) return 0;
    // The short last lines of the block's paragraphs are lines of it too, as many as the notes
    // beside them may be: each starts where the lines of the block start, right under one that
    // fills the measure.
    std::size_t last_lines = 0;
    const TextSegment* line_above = nullptr;
    // The block holds lines of the page in the page's order.
    std::size_t next_line = 0;
    for (const TextSegment& segment : page) {
        if (next_line < block.size() && block[next_line] == &segment) {
            line_above = &segment;
            ++next_line;
            continue;
        }
        const double slack = kStartTolerance * segment.size;
        if (line_above && line_above->group != segment.group && fills(*line_above) &&
            std::abs(segment.box.x0 - measure.start) <= slack &&
            segment.box.x1 <= measure.end + slack && has_letter(segment.text) &&
            segment.box.y1 - line_above->box.y1 <= kMaxLineStep * segment.size) {
            ++last_lines;
            line_above = nullptr;
        }
    }
    // A note stands beside the block, where a page number or a running head does not.
    const double reach = kMaxLineStep * common_size(page);
    const double top = block.front()->box.y0 - reach;
    const double bottom = block.back()->box.y1 + reach;
    // The first line of the block on each baseline, by its place in the block.
    std::unordered_map<std::size_t, std::size_t> first_on_baseline;
    for (std::size_t place = 0; place < block.size(); ++place)
        first_on_baseline.try_emplace(block[place]->group, place);
    // A note set on a baseline of its own, between two lines of the block a line's step apart,
    // as a smaller note whose first line is set level with the top of its text's line, stands
    // beside the lower of the two: baselines are numbered down the page, as the block's lines
    // come.
    const auto place_of = [&](const TextSegment& segment) -> std::optional<std::size_t> {
        const auto found = first_on_baseline.find(segment.group);
        if (found != first_on_baseline.end()) return found->second;
        const auto below = std::ranges::partition_point(
            block, [&](const TextSegment* line) { return line->group < segment.group; });
        if (below == block.begin() || below == block.end()) return std::nullopt;
        const TextSegment& under = **below;
        const TextSegment& over = **std::prev(below);
        if (under.box.y1 - over.box.y1 > kMaxLineStep * under.size ||
            segment.box.y1 <= over.box.y1 || segment.box.y1 >= under.box.y1) {
            return std::nullopt;
        }
        return first_on_baseline.at(under.group);
    };
    // The line of the block on the baseline of `segment`, if any.
    const auto line_of = [&](const TextSegment& segment) -> const TextSegment* {
        const auto place = place_of(segment);
        return place ? block[*place] : nullptr;
    };
    // The line right above a line of the block, as its paragraph goes: the line of the block
    // above it, or the first line of an item between the two whose mark hangs out before the
    // block, with its text from where the block's lines start.
    const auto line_above_in_block = [&](std::size_t place) -> const TextSegment* {
        const TextSegment& line = *block[place];
        const auto at_line = std::ranges::partition_point(
            page, [&](const TextSegment& other) { return other.group < line.group; });
        for (auto other = at_line; other != page.begin();) {
            --other;
            if (place > 0 && other->group <= block[place - 1]->group) break;
            const double slack = kStartTolerance * other->size;
            const bool hangs = other->is_substantial() &&
                               other->box.x0 >= measure.start - kMaxIndent * other->size &&
                               std::abs(other->word_starts[0] - measure.start) <= slack;
            if (hangs) return &*other;
        }
        return place > 0 ? block[place - 1] : nullptr;
    };
    // Whether the line of the block on that baseline goes on from the line right above it, as
    // the lines of a paragraph do: a note there would part the paragraph.
    const auto within_paragraph = [&](const TextSegment& segment) {
        const auto place = place_of(segment);
        if (!place) return false;
        const TextSegment& line = *block[*place];
        const TextSegment* above = line_above_in_block(*place);
        return above != nullptr && line.box.y1 - above->box.y1 <= kMaxLineStep * line.size &&
               fills(*above) && !ends_sentence(above->text, /*clauses=*/false);
    };
    struct Note {
        std::size_t index;
        bool right;
    };
    std::vector<Note> found;
    // Whether text stands in step with the lines of the block: on the baseline of one, or no
    // further from one above or below than the block's lines step from one another. A heading
    // set apart above its paragraph may start out in the left margin as a term does, and still
    // stands beside no line of the block, nor beside a note. Text set apart that runs on past
    // the measure's end is wider than the block's lines, and still leaves no margin on the right.
    std::vector<double> steps;
    for (std::size_t place = 1; place < block.size(); ++place) {
        const TextSegment& line = *block[place];
        const double step = line.box.y1 - block[place - 1]->box.y1;
        if (line.group != block[place - 1]->group && step > 0 && step <= kMaxLineStep * line.size) {
            steps.push_back(step / line.size);
        }
    }
    const double usual_step = steps.empty() ? kMaxLineStep : median(std::move(steps));
    const auto in_step = [&](const TextSegment& segment) {
        const auto below = std::ranges::partition_point(
            block, [&](const TextSegment* line) { return line->group < segment.group; });
        const auto near = [&](const TextSegment& line) {
            return line.group == segment.group || std::abs(line.box.y1 - segment.box.y1) <=
                                                      (usual_step + kParagraphSpace) * line.size;
        };
        return (below != block.end() && near(**below)) ||
               (below != block.begin() && near(**std::prev(below)));
    };
    // Text that runs from a margin into the measure, as a paragraph or a heading that starts
    // where the terms of a list do, shows that there is no margin on that side. A line may end a
    // little past the measure, as where its last glyph is a full-width mark whose advance hangs
    // over the edge, and still keep out of the place of a note; and a line that starts between
    // the notes and the measure, as the numbered lines of a listing do, leaves the notes their
    // margin. A running head or a footer above or below the block, which a page may set across
    // its margins, stands beside none of its lines and says nothing of them.
    std::vector<const TextSegment*> into_measure[2];
    for (std::size_t index = 0; index < page.size(); ++index) {
        const TextSegment& segment = page[index];
        const double clearance = kNarrowGutterWidth * segment.size;
        const bool beside_block = segment.box.y0 >= top && segment.box.y1 <= bottom;
        // A short note set close before a line of text further in than the block's start, as
        // before the lines of a description under its term, runs into no line of the block.
        const bool before_indented_line =
            !segment.is_substantial() && index + 1 < page.size() &&
            page[index + 1].group == segment.group && page[index + 1].is_substantial() &&
            page[index + 1].box.x0 > measure.start + kStartTolerance * segment.size &&
            page[index + 1].box.x0 >= segment.box.x1 + clearance;
        // A name in the margin too long for it runs on over the start of its line, whose text
        // the page prints over it: it runs into no line of the block either.
        const bool printed_over = index + 1 < page.size() &&
                                  page[index + 1].group == segment.group &&
                                  page[index + 1].box.x0 < segment.box.x1 - clearance &&
                                  page[index + 1].box.x0 >= measure.start - clearance;
        if (beside_block && in_step(segment) && segment.box.x0 < measure.start - clearance &&
            segment.box.x1 > measure.start && !before_indented_line && !printed_over) {
            into_measure[0].push_back(&segment);
        }
        if (beside_block && segment.box.x0 < measure.end &&
            segment.box.x1 > measure.end + kGutterWidth * segment.size) {
            into_measure[1].push_back(&segment);
        }
        // A name too long for the margin, printed over, is a note of it all the same.
        const bool long_name = printed_over && segment.box.x0 < measure.start - clearance &&
                               trim(segment.text).find(' ') == std::string_view::npos &&
                               has_letter(segment.text);
        if (!in_margin(segment, measure) && !long_name) continue;
        // A long name set close before the line that it heads, where the block's lines start, as
        // a command beside the paragraph that documents it, is read with its line, and leaves
        // the margin's other notes theirs.
        const bool heads_line =
            index + 1 < page.size() && page[index + 1].group == segment.group &&
            std::abs(page[index + 1].box.x0 - measure.start) <= kStartTolerance * segment.size &&
            page[index + 1].box.x0 - segment.box.x1 <= kGutterWidth * segment.size &&
            trim(segment.text).find(' ') == std::string_view::npos;
        // Text across the page outside the measure, or beside it in another column, is no note;
        // nor is a margin that holds more than notes, as the labels of a form or of a table's rows.
        if (segment.box.x1 - segment.box.x0 > kMaxNoteShare * width && !long_name) {
            if (heads_line) continue;
            return 0;
        }
        // The last names of a stack may reach below the block, flush under the names beside it.
        const bool under_note = !found.empty() && under_a_note(page, {found.back().index}, segment,
                                                               /*either_side=*/true);
        const bool beside = (segment.box.y0 >= top && segment.box.y1 <= bottom) || under_note;
        // A text without letters, as a date or a command of marks, is a note where it ends a
        // note of words set right above it: alone, it may number a line or date an entry of a
        // history.
        if ((may_be_note(segment, numerals_count) && beside) || under_note)
            found.push_back({index, segment.box.x0 >= measure.end});
    }
    // The notes of a margin are read first, in their order down the page, where one of them
    // stands beside a line that goes on from the line above, or after the text's lines: there
    // a note parts a paragraph wherever it stands. Notes before the first lines of their
    // paragraphs are read where they stand.
    bool parts_paragraph[2] = {false, false};
    for (const Note& note : found) {
        parts_paragraph[note.right] =
            parts_paragraph[note.right] || note.right || within_paragraph(page[note.index]);
    }
    // The inner edge of the notes of each margin.
    double notes_edge[2] = {-INFINITY, INFINITY};
    for (const Note& note : found) {
        const Box& box = page[note.index].box;
        notes_edge[note.right] =
            note.right ? std::min(notes_edge[1], box.x0) : std::max(notes_edge[0], box.x1);
    }
    // Whether `line`, which runs into the measure, starts clear of `note`, further in.
    const auto leaves_margin = [&](const Note& note, const TextSegment& line) {
        const Box& box = page[note.index].box;
        const double clearance = kNarrowGutterWidth * line.size;
        return note.right ? line.box.x1 < box.x0 - clearance : line.box.x0 > box.x1 + clearance;
    };
    // A name that ends flush with the notes, set close before the rest of its line, as before a
    // listing's numbered line, is one of them and leaves them their margin; a letter alone, as
    // the key of a row, is no name.
    const auto flush_with_notes = [&](const TextSegment& line) {
        const std::string_view text = trim(line.text);
        return std::abs(line.word_ends[0] - notes_edge[0]) <= kStartTolerance * line.size &&
               line.word_starts[0] > line.word_ends[0] &&
               count_code_points(text.substr(0, text.find(' '))) > 1;
    };
    // A line of the block's full measure that starts out in the margin, as the description of
    // a term set out there runs on from the term, leaves the notes further out than the term
    // their margin; any other text that runs in from the notes' edge or further out leaves that
    // side none.
    const auto no_margin = [&](const Note& note) {
        return std::ranges::any_of(into_measure[note.right], [&](const TextSegment* line) {
            const double slack = kStartTolerance * line->size;
            const bool across = note.right ? line->box.x0 <= measure.start + slack : fills(*line);
            if (across) return !leaves_margin(note, *line);
            const double clearance = kNarrowGutterWidth * line->size;
            if (!note.right && flush_with_notes(*line)) return false;
            // Off the baselines of the notes, a line that starts clear of their edge, however
            // close, leaves them their margin, as a listing's numbers set right after them.
            const bool by_a_note = std::ranges::any_of(
                found, [&](const Note& other) { return page[other.index].group == line->group; });
            const double apart = by_a_note ? clearance : 0;
            return note.right ? line->box.x1 >= notes_edge[1] - apart
                              : line->box.x0 <= notes_edge[0] + apart;
        });
    };
    // A note stands on a line of the text where a line of the block, or text that runs into
    // the measure clear of it, shares its baseline, or where it is set between such text and
    // the line of the block right under it, a line's step apart, as a smaller note set level
    // with the top of its line is set beside an item's first line whose mark hangs out.
    const auto on_a_line = [&](const Note& note) {
        const TextSegment& segment = page[note.index];
        const auto below = std::ranges::partition_point(
            block, [&](const TextSegment* line) { return line->group < segment.group; });
        return line_of(segment) != nullptr ||
               std::ranges::any_of(into_measure[note.right], [&](const TextSegment* line) {
                   if (!leaves_margin(note, *line)) return false;
                   if (line->group == segment.group) return true;
                   return below != block.end() && line->group < segment.group &&
                          (below == block.begin() || (*std::prev(below))->group < line->group) &&
                          line->box.y1 < segment.box.y1 && segment.box.y1 < (*below)->box.y1 &&
                          (*below)->box.y1 - line->box.y1 <= kMaxLineStep * (*below)->size;
               });
    };
    // Whether the line of the block beside `segment` is a line of running prose that goes on
    // from the line above it: lines of code, or the cells of a table's column in a typewriter
    // face, fill their measure without running on across a note.
    const auto beside_prose = [&](const TextSegment& segment) {
        const auto place = place_of(segment);
        return within_paragraph(segment) && block[*place]->pitch == 0 &&
               line_above_in_block(*place)->pitch == 0;
    };
    std::vector<bool> notes(page.size(), false);
    std::vector<std::size_t> taken;
    std::size_t count = 0;
    std::size_t on_lines = 0;
    // The rest of a word broken at the end of a note, set flush with it right under it, makes
    // no note of its own: the word is one note, where the cells of a table's column, flush
    // with one another, are as many as they are. So is a stack of names set flush one under
    // another beside a paragraph whose prose runs on across them, as a manual sets the names of
    // a group of commands beside the one description they share: the rows of a table, each
    // beside its own cell, do not run on from one to the next. Nor does the date that ends a
    // note make one of its own.
    std::size_t first_lines = 0;
    struct Stack {
        std::size_t notes = 0;
        std::size_t first_lines = 0;
        std::size_t on_lines = 0;
        bool beside_prose = false;
    };
    std::vector<Stack> stacks;
    for (const Note& note : found) {
        if (!parts_paragraph[note.right] || no_margin(note)) continue;
        notes[note.index] = true;
        ++count;
        const bool under = !taken.empty() && under_a_note(page, {taken.back()}, page[note.index],
                                                          /*either_side=*/true);
        if (!under) stacks.emplace_back();
        Stack& stack = stacks.back();
        ++stack.notes;
        stack.on_lines += on_a_line(note);
        stack.beside_prose = stack.beside_prose || beside_prose(page[note.index]);
        stack.first_lines += !under || !(trim(page[taken.back()].text).ends_with('-') ||
                                         !has_letter(page[note.index].text));
        taken.push_back(note.index);
    }
    // A stack beside prose counts as one note, and stands beside its paragraph as a whole.
    for (const Stack& stack : stacks) {
        const bool one_note = stack.notes > 1 && stack.beside_prose;
        first_lines += one_note ? 1 : stack.first_lines;
        on_lines += one_note ? stack.notes : stack.on_lines;
    }
    if (count == 0 || first_lines * kMaxOverhangs > block.size() + last_lines ||
        2 * on_lines <= count) {
        return 0;
    }
    move_to_front(page, notes);
    return count;
}

/// The substantial lines of a page that are wide beside the notes of its margins, and the extent
/// of its substantial lines, by which they are wide.
struct WideLines {
    double left = INFINITY;
    double right = -INFINITY;
    std::vector<const TextSegment*> lines;

    [[nodiscard]] bool is_wide(const TextSegment& segment) const {
        return segment.is_substantial() &&
               segment.box.x1 - segment.box.x0 > kMaxNoteShare * (right - left);
    }

    /// The place, `Box::x0` or `Box::x1` by `side`, where two of the lines start or end together:
    /// the furthest such place, or the first.
    [[nodiscard]] std::optional<double> shared_place(double Box::*side, bool furthest) const {
        std::vector<const TextSegment*> sorted = lines;
        std::ranges::sort(sorted, {}, [&](const TextSegment* line) { return line->box.*side; });
        for (std::size_t step = 0; step + 1 < sorted.size(); ++step) {
            const std::size_t index = furthest ? sorted.size() - 1 - step : step;
            const TextSegment& line = *sorted[index];
            const TextSegment& other = *sorted[furthest ? index - 1 : index + 1];
            if (std::abs(line.box.*side - other.box.*side) <= kStartTolerance * line.size)
                return line.box.*side;
        }
        return std::nullopt;
    }

    /// Whether `line` is wide and starts or ends, by `side`, at `place`.
    [[nodiscard]] bool is_wide_at(const TextSegment& line, double Box::*side, double place) const {
        return is_wide(line) && std::abs(line.box.*side - place) <= kStartTolerance * line.size;
    }
};

/// Whether `segment` stands on the line under one of the notes found last, flush with it where
/// it starts, or with `either_side`, also where it ends, as the notes of a left margin are set.
bool under_a_note(Segments page, const std::vector<std::size_t>& found, const TextSegment& segment,
                  bool either_side) {
    const double tolerance = kStartTolerance * segment.size;
    return std::ranges::any_of(latest(found), [&](std::size_t above) {
        const TextSegment& note = page[above];
        const bool flush = std::abs(note.box.x0 - segment.box.x0) <= tolerance ||
                           (either_side && std::abs(note.box.x1 - segment.box.x1) <= tolerance);
        return flush && segment.box.y1 > note.box.y1 &&
               segment.box.y1 - note.box.y1 <= kMaxLineStep * segment.size;
    });
}

/// The wide lines of a page, if it has a substantial line of some width.
std::optional<WideLines> wide_lines_of(Segments page) {
    WideLines wide;
    for (const TextSegment& segment : page) {
        if (!segment.is_substantial()) continue;
        wide.left = std::min(wide.left, segment.box.x0);
        wide.right = std::max(wide.right, segment.box.x1);
    }
    if (!(wide.right > wide.left)) return std::nullopt;
    for (const TextSegment& segment : page) {
        if (wide.is_wide(segment)) wide.lines.push_back(&segment);
    }
    return wide;
}

/// The place where at least two wide lines of a page start or end together, by `side`, and those
/// wide lines.
struct TextEdge {
    WideLines wide;
    double Box::*side;
    double place;

    /// Whether `line` is wide and starts or ends at the edge.
    [[nodiscard]] bool holds(const TextSegment& line) const {
        return wide.is_wide_at(line, side, place);
    }

    /// How many lines of `page` start or end at the edge.
    [[nodiscard]] std::size_t lines_at(Segments page) const {
        return static_cast<std::size_t>(
            std::ranges::count_if(page, [&](const TextSegment& line) { return holds(line); }));
    }
};

/// The edge of a page's text at `side`: the furthest place where two wide lines end together, or
/// the first from the left where two start together.
std::optional<TextEdge> text_edge(Segments page, double Box::*side, bool furthest) {
    std::optional<WideLines> wide = wide_lines_of(page);
    if (!wide) return std::nullopt;
    const std::optional<double> place = wide->shared_place(side, furthest);
    if (!place) return std::nullopt;
    return TextEdge{.wide = std::move(*wide), .side = side, .place = *place};
}

/// The notes set beyond the right edge of a page's text, where its lines are too few or too
/// unlike to give a block its measure, as beside a short paragraph under a figure or a table:
/// at least two wide lines end together at that edge, the text of no line runs past it, and each
/// note stands beside one of the lines that end there, or under a note, as its next line does;
/// and the notes stand beside few of those lines, or run on over lines of their own.
std::size_t notes_beyond_edge(Segments page) {
    const std::optional<TextEdge> text = text_edge(page, &Box::x1, /*furthest=*/true);
    if (!text) return 0;
    const bool numerals_count = roman_numerals_count(page);
    const double left = text->wide.left;
    const double edge = text->place;
    std::vector<bool> notes(page.size(), false);
    std::vector<std::size_t> found;
    std::size_t beside_lines = 0;
    std::size_t under_notes = 0;
    for (std::size_t index = 0; index < page.size(); ++index) {
        const TextSegment& segment = page[index];
        const double clearance = kNarrowGutterWidth * segment.size;
        if (segment.box.x0 < edge + clearance) {
            // Text that runs on past the edge shows that there is no margin.
            if (segment.box.x1 > edge + kGutterWidth * segment.size) return 0;
            continue;
        }
        // Figures alone, as a page number, are no note.
        if (!may_be_note(segment, numerals_count)) continue;
        if (segment.box.x1 - segment.box.x0 > kMaxNoteShare * (edge - left)) return 0;
        const bool beside =
            index > 0 && page[index - 1].group == segment.group && text->holds(page[index - 1]);
        const bool under_note = under_a_note(page, found, segment, /*either_side=*/false);
        if (!beside && !under_note) return 0;
        beside_lines += beside;
        under_notes += !beside;
        notes[index] = true;
        found.push_back(index);
    }
    // Short texts beside most of the lines that end at the edge, each on a line of its own, are
    // the cells of a table's last column, where a note runs on over the lines under it.
    const std::size_t at_edge = text->lines_at(page);
    if (beside_lines == 0 || (under_notes == 0 && 2 * beside_lines > at_edge)) return 0;
    move_to_front(page, notes);
    return found.size();
}

/// The notes set before the left edge of a page's text, where its lines are too few or too unlike
/// to give a block its measure, as the versions and options of a manual beside the descriptions
/// of its commands: at least two wide lines start together at that edge, and each note stands
/// beside one of the lines that start there, in smaller type, or under a note, as its next line
/// does. Text that runs from the margin into the measure, as an option's name set out before its
/// description, leaves the notes their margin where it starts clear of them; and one of the notes
/// stands beside a line that goes on from the line above, as the lines of a paragraph do, where
/// the terms of a list stand beside the first lines of their items.
std::size_t notes_before_edge(Segments page) {
    const std::optional<TextEdge> text = text_edge(page, &Box::x0, /*furthest=*/false);
    if (!text) return 0;
    const bool numerals_count = roman_numerals_count(page);
    const double right = text->wide.right;
    const double edge = text->place;
    // Whether the line at `index`, which starts at the edge, goes on from the line above it.
    const auto goes_on = [&](std::size_t index) {
        const TextSegment& line = page[index];
        for (std::size_t other = index; other-- > 0;) {
            const TextSegment& above = page[other];
            if (above.group == line.group) continue;
            if (line.box.y1 - above.box.y1 > kMaxLineStep * line.size) return false;
            if (text->holds(above)) return !ends_sentence(above.text, /*clauses=*/false);
        }
        return false;
    };
    // The lines that start at the edge, in the page's order, and those of them right above and
    // right under a text on a baseline of its own, a line's step from it at most.
    std::vector<std::size_t> edge_lines;
    for (std::size_t index = 0; index < page.size(); ++index) {
        if (text->holds(page[index])) edge_lines.push_back(index);
    }
    struct Around {
        std::optional<std::size_t> over;
        std::optional<std::size_t> under;
    };
    const auto around = [&](std::size_t index) -> std::optional<Around> {
        const TextSegment& segment = page[index];
        const auto beside = [&](std::size_t other) { return page[other].group == segment.group; };
        if ((index > 0 && beside(index - 1)) || (index + 1 < page.size() && beside(index + 1)))
            return std::nullopt;
        const auto near = [&](std::size_t line) {
            return std::abs(page[line].box.y1 - segment.box.y1) <= kMaxLineStep * page[line].size;
        };
        const auto below = std::ranges::partition_point(
            edge_lines, [&](std::size_t line) { return page[line].group < segment.group; });
        Around lines;
        if (below != edge_lines.end() && near(*below)) lines.under = *below;
        if (below != edge_lines.begin() && near(*std::prev(below))) lines.over = *std::prev(below);
        return lines;
    };
    std::vector<bool> notes(page.size(), false);
    std::vector<std::size_t> found;
    std::vector<const TextSegment*> into_measure;
    std::size_t beside_lines = 0;
    std::size_t under_notes = 0;
    bool within_paragraph = false;
    for (std::size_t index = 0; index < page.size(); ++index) {
        const TextSegment& segment = page[index];
        const double clearance = kNarrowGutterWidth * segment.size;
        if (segment.box.x1 > edge - clearance) {
            if (segment.box.x0 < edge - kGutterWidth * segment.size)
                into_measure.push_back(&segment);
            continue;
        }
        // Notes of a margin are set flush with one another at either side.
        const bool under_note = under_a_note(page, found, segment, /*either_side=*/true);
        // Figures alone, as a page number, are no note, but for the last line of one, as a date.
        if (!may_be_note(segment, numerals_count) && !under_note) continue;
        if (segment.box.x1 - segment.box.x0 > kMaxNoteShare * (right - edge)) return 0;
        // Beside a line of the text, and in type clearly smaller than its, as a margin's notes
        // are set, where the terms of a list or a table are set as their text.
        const bool beside = index + 1 < page.size() && page[index + 1].group == segment.group &&
                            text->holds(page[index + 1]) &&
                            segment.size < kMinSizeShareInBlock * page[index + 1].size;
        // A label on a baseline of its own far from the lines at the edge, as beside a figure or a
        // table, says nothing of them; one between two of them where the upper goes on into the
        // lower, as the label of a slide beside its text, is a note of any size.
        const std::optional<Around> lines = beside || under_note ? std::nullopt : around(index);
        if (lines && !lines->over && !lines->under) continue;
        const bool between = lines && lines->over && lines->under && goes_on(*lines->under);
        if (!beside && !under_note && !between) return 0;
        within_paragraph = within_paragraph || between;
        beside_lines += beside || between;
        under_notes += under_note;
        within_paragraph = within_paragraph || (beside && goes_on(index + 1));
        notes[index] = true;
        found.push_back(index);
    }
    if (found.empty() || !within_paragraph) return 0;
    double notes_edge = -INFINITY;
    for (const std::size_t index : found)
        notes_edge = std::max(notes_edge, page[index].box.x1);
    for (const TextSegment* line : into_measure) {
        if (line->box.x0 <= notes_edge + kNarrowGutterWidth * line->size) return 0;
    }
    // Short texts beside most of the lines that start at the edge, none running on over the
    // next line, are the cells of a table's first column.
    const std::size_t at_edge = text->lines_at(page);
    if (under_notes == 0 && 2 * beside_lines > at_edge) return 0;
    move_to_front(page, notes);
    return found.size();
}

}  // namespace

std::optional<PartedLineNumbers> take_grid_numbers(Segments page) {
    // A number of the grid may stand so close before a line of larger text, as a title's or a
    // heading's, that it opens the line's segment: it is looked at parted from that text.
    std::vector<TextSegment> parted;
    // Of each segment of `parted`, the segment of `page` it comes from, and whether it is the
    // number parted from the front of that segment.
    std::vector<std::pair<std::size_t, bool>> origin;
    parted.reserve(page.size());
    for (std::size_t index = 0; index < page.size(); ++index) {
        const TextSegment& segment = page[index];
        const std::string_view text = trim(segment.text);
        const std::size_t space = text.find(' ');
        if (space != std::string_view::npos && !std::isnan(segment.first_word_end) &&
            segment.body_size > 0 &&
            segment.size < (1 - kSizeToleranceInParagraph) * segment.body_size &&
            line_number(text.substr(0, space)) && text[space - 1] <= '9' &&
            has_letter(text.substr(space))) {
            if (std::optional<PartedWord> pieces = part_first_word(segment)) {
                parted.push_back(std::move(pieces->word));
                origin.emplace_back(index, true);
                parted.push_back(std::move(pieces->text));
                origin.emplace_back(index, false);
                continue;
            }
        }
        parted.push_back(segment);
        origin.emplace_back(index, false);
    }
    // The text's size, of its letters, and the baselines of its lines.
    std::vector<double> sizes;
    std::vector<double> baselines;
    std::unordered_map<std::size_t, bool> group_has_letters;
    for (const TextSegment& segment : parted) {
        if (!has_letter(segment.text)) continue;
        sizes.push_back(segment.size);
        if (!group_has_letters[segment.group]) baselines.push_back(baseline_of(segment));
        group_has_letters[segment.group] = true;
    }
    if (sizes.empty()) return std::nullopt;
    const double text_size = median(std::move(sizes));
    // The baselines that hold text other than figures, as a line of code of signs alone does:
    // those of two grids side by side hold only their numbers.
    std::unordered_map<std::size_t, bool> holds_text;
    for (const TextSegment& segment : parted)
        holds_text[segment.group] = holds_text[segment.group] || !line_number(segment.text);
    std::vector<std::size_t> candidates;
    for (std::size_t index = 0; index < parted.size(); ++index) {
        const TextSegment& segment = parted[index];
        if (line_number(segment.text) && trim(segment.text).back() <= '9' &&
            segment.size < (1 - kSizeToleranceInParagraph) * text_size) {
            candidates.push_back(index);
        }
    }
    std::vector<bool> taken(parted.size(), false);
    std::vector<bool> tried(parted.size(), false);
    // The grid's numbers, column by column, each from its top.
    std::vector<std::size_t> grid;
    for (const std::size_t seed : candidates) {
        if (tried[seed]) continue;
        // The numbers lined up with this one at their ends, as figures set flush right are,
        // from the top down.
        std::vector<std::size_t> column;
        for (const std::size_t index : candidates) {
            const double tolerance = kStartTolerance * parted[index].size;
            if (!taken[index] && std::abs(parted[index].box.x1 - parted[seed].box.x1) <= tolerance)
                column.push_back(index);
        }
        for (const std::size_t index : column)
            tried[index] = true;
        std::ranges::sort(column, {},
                          [&](std::size_t index) { return baseline_of(parted[index]); });
        // The longest run that goes up by one at an even spacing.
        std::size_t first = 0;
        std::size_t length = 0;
        for (std::size_t from = 0; from < column.size();) {
            std::size_t to = from + 1;
            const double spacing = to < column.size() ? baseline_of(parted[column[to]]) -
                                                            baseline_of(parted[column[from]])
                                                      : 0;
            while (to < column.size()) {
                const TextSegment& above = parted[column[to - 1]];
                const TextSegment& number = parted[column[to]];
                const double step = baseline_of(number) - baseline_of(above);
                if (*line_number(number.text) != *line_number(above.text) + 1 ||
                    std::abs(step - spacing) > kStartTolerance * number.size) {
                    break;
                }
                ++to;
            }
            if (to - from > length) {
                first = from;
                length = to - from;
            }
            from = to;
        }
        if (length < kMinGridNumbers) continue;
        const std::span<const std::size_t> run = std::span(column).subspan(first, length);
        const double top = baseline_of(parted[run.front()]);
        const double foot = baseline_of(parted[run.back()]);
        const double spacing = (foot - top) / static_cast<double>(length - 1);
        if (spacing < kMinGridSpacing * text_size || spacing > kMaxGridSpacing * text_size)
            continue;
        // Most of the page's lines stand beside the grid, from its top to its foot.
        const auto beside = static_cast<std::size_t>(std::ranges::count_if(
            baselines, [&](double y) { return y >= top - spacing && y <= foot + spacing; }));
        if (static_cast<double>(beside) <
            kMinShareOfLinesBesideGrid * static_cast<double>(baselines.size())) {
            continue;
        }
        // The grid stands clear of every text beside it, and many of its numbers share no
        // baseline with a line of text, as those of a listing or of verse do.
        std::vector<bool> in_run(parted.size(), false);
        double x0 = INFINITY;
        double x1 = -INFINITY;
        for (const std::size_t index : run) {
            in_run[index] = true;
            x0 = std::min(x0, parted[index].box.x0);
            x1 = std::max(x1, parted[index].box.x1);
        }
        const bool clear = std::ranges::none_of(
            std::views::iota(std::size_t{0}, parted.size()), [&](std::size_t index) {
                const TextSegment& text = parted[index];
                const double y = baseline_of(text);
                const double clearance = kNarrowGutterWidth * text.size;
                return !in_run[index] && y >= top - spacing / 2 && y <= foot + spacing / 2 &&
                       text.box.x0 < x1 + clearance && text.box.x1 > x0 - clearance;
            });
        if (!clear) continue;
        // Numbers on the baseline of every line beside them number those lines, as a listing's
        // do, however many blank lines they number between: a grid of its own keeps a step
        // unlike the text's, and misses most of its lines.
        const bool numbers_every_line = std::ranges::all_of(baselines, [&](double y) {
            return y < top - spacing || y > foot + spacing ||
                   std::ranges::any_of(run, [&](std::size_t index) {
                       return std::abs(baseline_of(parted[index]) - y) <=
                              kStartTolerance * parted[index].size;
                   });
        });
        if (numbers_every_line) continue;
        const auto off_lines = static_cast<std::size_t>(std::ranges::count_if(
            run, [&](std::size_t index) { return !holds_text[parted[index].group]; }));
        if (kMinShareBetweenLines.of * off_lines < kMinShareBetweenLines.in * length) continue;
        for (const std::size_t index : run)
            taken[index] = true;
        grid.insert(grid.end(), run.begin(), run.end());
    }
    if (grid.empty()) return std::nullopt;
    // The numbers go after the text, column by column; a segment whose number is not the
    // grid's stays whole.
    std::vector<bool> opened(page.size(), false);
    for (const std::size_t index : grid) {
        if (origin[index].second) opened[origin[index].first] = true;
    }
    PartedLineNumbers result{{}, grid.size(), 0};
    result.segments.reserve(parted.size());
    for (std::size_t index = 0; index < parted.size(); ++index) {
        const auto [from, is_number] = origin[index];
        if (taken[index]) continue;
        if (!opened[from] && (is_number || (index > 0 && origin[index - 1].first == from))) {
            // The segment whole, in the place of its number.
            if (is_number) result.segments.push_back(page[from]);
            continue;
        }
        result.segments.push_back(parted[index]);
    }
    for (const std::size_t index : grid)
        result.segments.push_back(std::move(parted[index]));
    return result;
}

std::size_t take_margin_notes(Segments page) {
    if (const std::size_t notes = notes_beside_block(page)) return notes;
    if (const std::size_t notes = notes_beyond_edge(page)) return notes;
    return notes_before_edge(page);
}

std::optional<std::vector<TextSegment>> part_margin_names(Segments page) {
    const std::optional<Measure> measure = block_measure(page);
    if (!measure) return std::nullopt;
    std::vector<TextSegment> parted;
    parted.reserve(page.size() + 1);
    std::vector<std::size_t> names;
    std::vector<std::size_t> heading_names;
    for (const TextSegment& segment : page) {
        // The words that end clear of the measure's start, with the rest of their segment from
        // that start on, or from a paragraph's indent further in: a name set close before its
        // line may take a word or two, as a command with its argument, where a letter alone
        // heads its group of an index.
        const std::string_view text = trim(segment.text);
        const auto in_measure = std::ranges::find_if(segment.word_starts, [&](double start) {
            return start >= measure->start - kStartTolerance * segment.size;
        });
        const auto words = static_cast<std::size_t>(in_measure - segment.word_starts.begin()) + 1;
        const std::string_view first_word = text.substr(0, text.find(' '));
        const bool name_beside =
            in_measure != segment.word_starts.end() &&
            segment.word_ends[words - 1] <= measure->start - kNarrowGutterWidth * segment.size &&
            count_code_points(first_word) > 1;
        // Or a name in type clearly smaller than its line's, set close before the first line of
        // a description that hangs out before the measure by no more than an indent, as the
        // lines under it hang in under that line's start.
        const double rest = segment.word_starts[0];
        const bool name_before_hanging =
            !name_beside && rest < measure->start &&
            rest >= measure->start - kMaxIndent * segment.size &&
            rest >= segment.word_ends[0] + kNarrowGutterWidth * segment.size &&
            segment.size < kMinSizeShareInBlock * segment.body_size &&
            count_code_points(first_word) > 1 && has_letter(first_word);
        std::optional<PartedWord> pieces = name_beside           ? part_words(segment, words)
                                           : name_before_hanging ? part_words(segment, 1)
                                                                 : std::nullopt;
        if (!pieces) {
            parted.push_back(segment);
            continue;
        }
        (name_beside ? names : heading_names).push_back(parted.size());
        parted.push_back(std::move(pieces->word));
        parted.push_back(std::move(pieces->text));
    }
    if (names.empty() && heading_names.empty()) return std::nullopt;
    // The names are parted only where all of them are then read as notes of the margin: a
    // word of figures or marks is none, and its page is read as it was. A name before a first
    // line that hangs out is parted only where it is then read before its line, as a name set
    // apart from it is, and not among the notes.
    std::vector<TextSegment> tried = parted;
    const Segments notes = std::span(tried).first(notes_beside_block(tried));
    const auto is_note = [&](std::size_t name) {
        const TextSegment& word = parted[name];
        return std::ranges::any_of(notes, [&](const TextSegment& note) {
            return note.group == word.group && note.box.x0 == word.box.x0;
        });
    };
    if (!std::ranges::all_of(names, is_note) || std::ranges::any_of(heading_names, is_note))
        return std::nullopt;
    return parted;
}

std::size_t move_margin_notes(Segments stretch) {
    std::vector<double> starts;
    for (const TextSegment& segment : stretch) {
        if (segment.is_substantial()) starts.push_back(segment.box.x0);
    }
    if (starts.size() < kMinColumnLines) return 0;
    const double edge = median(starts);
    // An indented first line starts further in, a heading further out by less than a gutter.
    const double text_start = edge - kStartTolerance * common_size(stretch);
    std::vector<bool> notes(stretch.size(), false);
    std::size_t count = 0;
    std::size_t beside_paragraphs = 0;
    for (std::size_t index = 0; index + 1 < stretch.size(); ++index) {
        const TextSegment& note = stretch[index];
        const TextSegment& text = stretch[index + 1];
        const double size = note.size;
        if (note.box.x0 >= text_start || note.box.x1 > edge) continue;
        // Nothing else stands in the margin, as the labels of a form or a diagram do; lines
        // further out may reach past the edge, as code with its line numbers does.
        if (text.group != note.group || text.box.x0 < text_start || !text.is_substantial() ||
            note.box.x1 > edge - kGutterWidth * size ||
            note.box.x1 - note.box.x0 < kMinTextBeforeGutter * size || !has_letter(note.text)) {
            return 0;
        }
        notes[index] = true;
        ++count;
        const TextSegment* above = line_above(stretch, index, text_start);
        beside_paragraphs += above && above->is_substantial() && !ends_sentence(above->text);
    }
    if (!stretch.empty() && stretch.back().box.x0 < text_start && stretch.back().box.x1 <= edge) {
        return 0;
    }
    if (count == 0 || count * kMaxOverhangs > starts.size() || 2 * beside_paragraphs <= count) {
        return 0;
    }
    move_to_front(stretch, notes);
    return count;
}

namespace {

/// The numbers, too few to make a column of their own, that stand in a margin of the stretch,
/// to the `left` or the right, in smaller type beside a line of prose that the line above runs
/// into: that line ends together with it, as justified lines do, in its size and a line's step
/// above, starts where it does or further in, as an indented first line, and ends no sentence.
/// Such a number counts the lines, as an edition numbers every fifth, or dates what the line
/// tells, where a paragraph's number would stand beside its first line. None where they are as
/// many as a column, which `move_line_numbers` then judges as one.
std::vector<std::size_t> numbers_within_paragraphs(Segments stretch, std::span<const Stretch> lines,
                                                   bool left) {
    std::vector<std::size_t> found;
    for (std::size_t at = 1; at < lines.size(); ++at) {
        const Stretch& line = lines[at];
        const Stretch& above = lines[at - 1];
        if (line.end - line.begin != 2 || above.end - above.begin != 1) continue;
        const TextSegment& number = stretch[left ? line.begin : line.begin + 1];
        const TextSegment& text = stretch[left ? line.begin + 1 : line.begin];
        const TextSegment& before = stretch[above.begin];
        const double size = text.size;
        const double step = text.box.y1 - before.box.y1;
        const double clear = left ? text.box.x0 - number.box.x1 : number.box.x0 - text.box.x1;
        if (!line_number(number.text) || number.size >= (1 - kSizeToleranceInParagraph) * size ||
            clear < kGutterWidth * size || text.pitch != 0 || before.pitch != 0 ||
            !text.is_substantial() || !has_letter(text.text) || !has_letter(before.text) ||
            ends_sentence(before.text) ||
            std::abs(before.size - size) > kSizeToleranceInParagraph * size || step <= 0 ||
            step > kMaxLineStep * size || before.box.x0 < text.box.x0 - kStartTolerance * size ||
            std::abs(before.box.x1 - text.box.x1) > kJustifiedEdge * size) {
            continue;
        }
        found.push_back(left ? line.begin : line.begin + 1);
    }
    if (found.size() >= kMinColumnLines) found.clear();
    return found;
}

/// The few numbers, too few to make a column of their own, that stand in a margin of the
/// stretch, to the `left` or the right, in smaller type beside lines of prose, and count the
/// lines from one to the next: each goes on from the one before by as many as the lines between
/// them, a line at a time or in equal steps of a few, as a page of an edition or a draft that
/// holds only a few of its numbered lines shows them, beside whichever line they fall on. A
/// heading in another size between them is no line of the count. They stand lined up, clear of
/// the text of every line from the first to the last, and each beside a line that fills the
/// stretch's measure or under one that does, as the lines of paragraphs do, where verse ends
/// wherever its lines do; numbers a line apart also stand beside a line that goes on from the
/// line above, as numbers of the lines of a paragraph do and those of items of a list do not.
/// `line_of` gives the line of each segment. None where they are fewer than two or as many as
/// a column, which `move_line_numbers` judges as one.
std::vector<std::size_t> numbers_keeping_pace(Segments stretch, std::span<const Stretch> lines,
                                              std::span<const std::size_t> line_of, bool left) {
    const auto is_number = [&](std::size_t index) {
        return line_number(stretch[index].text).has_value();
    };
    double measure_end = -INFINITY;
    for (const TextSegment& segment : stretch) {
        if (segment.is_substantial()) measure_end = std::max(measure_end, segment.box.x1);
    }
    // Where the text of a line ends, its numbers left out.
    const auto end_of_text = [&](const Stretch& line) {
        double end = -INFINITY;
        for (std::size_t index = line.begin; index < line.end; ++index) {
            if (!is_number(index)) end = std::max(end, stretch[index].box.x1);
        }
        return end;
    };
    std::vector<std::size_t> found;
    // The text beside each of them.
    std::vector<const TextSegment*> beside;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const Stretch& line = lines[at];
        if (line.end - line.begin < 2) continue;
        const std::size_t index = left ? line.begin : line.end - 1;
        const TextSegment& number = stretch[index];
        const TextSegment& text = stretch[left ? index + 1 : index - 1];
        const double size = text.size;
        const double clear = left ? text.box.x0 - number.box.x1 : number.box.x0 - text.box.x1;
        if (!is_number(index) || number.size >= (1 - kSizeToleranceInParagraph) * size ||
            clear < kGutterWidth * size || text.pitch != 0 || text.typewriter ||
            !text.is_substantial() || !has_letter(text.text)) {
            continue;
        }
        const double fill = measure_end - kGutterWidth * size;
        if (end_of_text(line) < fill && (at == 0 || end_of_text(lines[at - 1]) < fill)) continue;
        found.push_back(index);
        beside.push_back(&text);
    }
    if (found.size() < 2 || found.size() >= kMinColumnLines ||
        lined_up(stretch, found).size() != found.size()) {
        return {};
    }
    // Where the other lines hold numbers lined up with these, as many as a column, the numbers
    // are the page's column, which `move_line_numbers` kept with its lines, as verse's: the few
    // of them beside lines of prose stay with theirs too.
    const double edge = edge_towards_text(stretch, found, left);
    std::size_t in_column = 0;
    for (const Stretch& line : lines) {
        const std::size_t index = left ? line.begin : line.end - 1;
        const TextSegment& number = stretch[index];
        in_column += is_number(index) && std::abs((left ? number.box.x1 : number.box.x0) - edge) <=
                                             kStartTolerance * number.size;
    }
    if (in_column >= kMinColumnLines) return {};
    // The lines between two numbers that the count passes over: those set in another size
    // than the text beside the numbers, as a heading.
    const auto counted_lines = [&](std::size_t from, std::size_t to, double size) {
        std::size_t counted = 0;
        for (std::size_t line = line_of[from] + 1; line <= line_of[to]; ++line) {
            counted += std::ranges::any_of(lines[line].of(stretch), [&](const TextSegment& text) {
                return in_one_size(text.size, size);
            });
        }
        return counted;
    };
    std::uint32_t step = 0;
    for (std::size_t at = 1; at < found.size(); ++at) {
        const std::uint32_t before = *line_number(stretch[found[at - 1]].text);
        const std::uint32_t number = *line_number(stretch[found[at]].text);
        if (number <= before ||
            number - before != counted_lines(found[at - 1], found[at], beside[at]->size)) {
            return {};
        }
        step = number - before;
    }
    if (step > 1 && !in_equal_steps(stretch, found)) return {};
    for (std::size_t line = line_of[found.front()]; line <= line_of[found.back()]; ++line) {
        for (std::size_t index = lines[line].begin; index < lines[line].end; ++index) {
            if (std::ranges::find(found, index) != found.end()) continue;
            const TextSegment& text = stretch[index];
            const double clearance = kGutterWidth * text.size;
            if (left ? text.box.x0 < edge + clearance : text.box.x1 > edge - clearance) return {};
        }
    }
    if (step == 1) {
        const bool runs_on = std::ranges::any_of(found, [&](std::size_t index) {
            const std::size_t line = line_of[index];
            if (line == 0) return false;
            const Stretch& above = lines[line - 1];
            const TextSegment& text = stretch[left ? above.end - 1 : above.begin];
            return has_letter(text.text) && !ends_sentence(text.text);
        });
        if (!runs_on) return {};
    }
    return found;
}

/// The line of `lines` that holds the segment at `index`.
std::size_t line_of_index(std::span<const Stretch> lines, std::size_t index) {
    return static_cast<std::size_t>(
        std::ranges::find_if(lines, [&](const Stretch& line) { return index < line.end; }) -
        lines.begin());
}

/// Moves the segments at `moved` of a stretch to its end, the text to its front in its order,
/// and gives how many they are.
std::size_t move_after_text(Segments stretch, std::span<const std::size_t> moved) {
    std::vector<bool> of_text(stretch.size(), true);
    for (const std::size_t index : moved)
        of_text[index] = false;
    move_to_front(stretch, of_text);
    return moved.size();
}

}  // namespace

namespace {

/// Where more than half of the lines of a stretch's prose end together, as the justified lines
/// of its paragraphs do at the end of their measure, NaN where no place holds so many: the lines
/// of verse end wherever their last words do. Numbers of lines are no lines of prose.
double shared_end_of_prose(Segments stretch) {
    std::vector<const TextSegment*> prose;
    for (const TextSegment& segment : stretch) {
        if (segment.is_substantial() && segment.pitch == 0 && has_letter(segment.text))
            prose.push_back(&segment);
    }
    // The ends in order, in which those within a line's tolerance of its own lie together: the
    // distance from an end, as it rounds, only grows away from it. The lines of a long stretch
    // are so counted without comparing each with all the others.
    std::vector<double> ends;
    ends.reserve(prose.size());
    for (const TextSegment* line : prose)
        ends.push_back(line->box.x1);
    const bool ordered = std::ranges::all_of(ends, [](double end) { return std::isfinite(end); });
    if (ordered) std::ranges::sort(ends);
    double shared = NAN;
    std::size_t most = 0;
    for (const TextSegment* line : prose) {
        const double tolerance = kJustifiedEdge * line->size;
        const double end = line->box.x1;
        const auto within = [&](double other) { return std::abs(other - end) <= tolerance; };
        std::size_t sharing = 0;
        if (ordered && tolerance >= 0) {
            const auto from = std::ranges::partition_point(
                ends, [&](double other) { return other < end && !within(other); });
            const auto to = std::partition_point(
                from, ends.end(), [&](double other) { return other <= end || within(other); });
            sharing = static_cast<std::size_t>(to - from);
        } else {
            sharing = static_cast<std::size_t>(std::ranges::count_if(ends, within));
        }
        if (sharing > most) {
            most = sharing;
            shared = line->box.x1;
        }
    }
    return 2 * most > prose.size() ? shared : NAN;
}

/// `move_line_numbers` with the numbers looked for in the margins that `sides` gives, true for
/// the left.
MovedLineNumbers move_line_numbers_at(Segments stretch, std::initializer_list<bool> sides) {
    const std::vector<Stretch> lines = runs_of(stretch, group_of);
    // Where most of the stretch's prose ends, found once lines of prose stand beside a column.
    std::optional<double> shared_end;
    std::vector<std::size_t> line_of;
    for (std::size_t line = 0; line < lines.size(); ++line)
        line_of.resize(lines[line].end, line);
    const auto is_number = [&](std::size_t index) {
        return line_number(stretch[index].text).has_value();
    };
    std::vector<std::size_t> moved;
    bool right_tried = false;
    for (const bool left : sides) {
        if (!moved.empty()) break;
        right_tried = !left;
        const auto number_of = [&](const Stretch& line) {
            return left ? line.begin : line.end - 1;
        };
        // A number beside the text of its line, first or last on its baseline, and lined up
        // with most of the others.
        std::vector<std::size_t> beside;
        for (const Stretch& line : lines) {
            if (line.end - line.begin > 1 && is_number(number_of(line)))
                beside.push_back(number_of(line));
        }
        // Whether the numbers at `numbers`, in the left margin, number the lines of a page of
        // contents, as a manual numbers all its lines: they count the lines, as the column's
        // numbers must, past a heading or the lines of a title that the count leaves out, in
        // smaller type than the entries beside them, most of which run out to their pages along
        // a leader, end in a page set apart in their size, as no number of a line in the other
        // margin is, or start with the number of their section. The numbers of chapters in a
        // column of contents are the entries' size, and verse or code holds no such entries.
        const auto beside_entries = [&](std::span<const std::size_t> numbers) {
            if (!left || numbers.size() < kMinColumnLines) return false;
            std::size_t entries = 0;
            for (const std::size_t index : numbers) {
                const Stretch& line = lines[line_of[index]];
                const TextSegment& number = stretch[index];
                const TextSegment& text = stretch[index + 1];
                if (number.size >= (1 - kSizeToleranceInParagraph) * text.size) return false;
                const auto segments = line.of(stretch).subspan(1);
                entries += starts_with_section(text.text) ||
                           std::ranges::any_of(segments,
                                               [](const TextSegment& segment) {
                                                   return holds_leader(segment.text);
                                               }) ||
                           (segments.size() > 1 && line_number(segments.back().text) &&
                            in_one_size(segments.back().size, text.size));
            }
            return kMinEntryShare.of * entries >= kMinEntryShare.in * numbers.size();
        };
        // The numbers that a column of them lined up moves, where they number the lines beside
        // them; none where they do not.
        const auto column = [&](const std::vector<std::size_t>& numbers) {
            std::vector<bool> in_column(stretch.size(), false);
            for (const std::size_t index : numbers)
                in_column[index] = true;
            // They stand in the margin, clear of the text of every line beside them, and most of
            // them beside a line of text in a face whose letters take their own widths: the rows of
            // a table hold figures or cells, and code keeps its numbers with its lines, as verse
            // does.
            const double edge = edge_towards_text(stretch, numbers, left);
            bool in_margin = true;
            // Lines that reach closer to the numbers than the rest, as a line set overfull past
            // the measure does, yet stay a word's space clear of them, and the lines beside them.
            std::size_t close = 0;
            std::size_t beside_numbers = 0;
            std::vector<const TextSegment*> prose;
            // Of each line of prose, the text of the line after it, if any, and where the text
            // of the line before it ends.
            std::vector<const TextSegment*> next_text;
            std::vector<double> end_above;
            for (std::size_t at = 0; at < lines.size(); ++at) {
                const Stretch& line = lines[at];
                if (!in_column[number_of(line)]) continue;
                ++beside_numbers;
                bool line_close = false;
                for (std::size_t index = line.begin; index < line.end; ++index) {
                    if (index == number_of(line)) continue;
                    const TextSegment& text = stretch[index];
                    const double clear = left ? text.box.x0 - edge : edge - text.box.x1;
                    if (clear > kStartTolerance * text.size) continue;
                    line_close = true;
                    in_margin = in_margin && clear > kWordGap * text.size;
                }
                close += line_close;
                const TextSegment& text = stretch[left ? line.begin + 1 : line.begin];
                // An entry of contents, whose leader runs out to its page, or which starts with
                // the number of its section before its page, is no line of prose.
                if (line.end - line.begin == 2 && text.is_substantial() && text.pitch == 0 &&
                    has_letter(text.text) && !holds_leader(text.text) &&
                    (left || !starts_with_section(text.text))) {
                    prose.push_back(&text);
                    const TextSegment* after = nullptr;
                    if (at + 1 < lines.size()) {
                        const Stretch& next = lines[at + 1];
                        const bool numbered =
                            next.end - next.begin > 1 && in_column[number_of(next)];
                        after = &stretch[numbered && left ? next.begin + 1 : next.begin];
                    }
                    next_text.push_back(after);
                    double above_end = -INFINITY;
                    if (at > 0) {
                        const Stretch& above = lines[at - 1];
                        for (std::size_t index = above.begin; index < above.end; ++index) {
                            if (!in_column[index])
                                above_end = std::max(above_end, stretch[index].box.x1);
                        }
                    }
                    end_above.push_back(above_end);
                }
            }
            // Most of those lines end together with another, as the justified lines of
            // paragraphs do, unlike verse. Ragged lines of prose end wherever their last word does,
            // and nearly all go on into the next line's sentence, whose first word would not have
            // fitted after them, where a line of verse or code ends short of that, or before a
            // capital.
            std::vector<double> ends;
            for (const TextSegment* text : prose)
                ends.push_back(text->box.x1);
            std::ranges::sort(ends);
            const double edge_of_text = ends.empty() ? 0 : ends.back();
            std::size_t justified = 0;
            std::size_t ragged = 0;
            // The last lines of paragraphs, short where they end their sentence under a line
            // that fills the measure, which end anywhere even where the others end together.
            std::size_t last_lines = 0;
            if (!prose.empty() && !shared_end) shared_end = shared_end_of_prose(stretch);
            for (std::size_t at = 0; at < prose.size(); ++at) {
                const TextSegment& text = *prose[at];
                const double tolerance = kJustifiedEdge * text.size;
                const auto from = std::ranges::lower_bound(ends, text.box.x1 - tolerance);
                const auto to = std::ranges::upper_bound(ends, text.box.x1 + tolerance);
                // A line that ends where most lines of the stretch's prose end fills the
                // measure, as every fifth line beside its number does among lines without one.
                const auto at_shared_end = [&](double end) {
                    return std::abs(end - *shared_end) <= tolerance;
                };
                const bool together = to - from >= 2 || at_shared_end(text.box.x1);
                justified += together;
                last_lines += !together && ends_sentence(text.text) &&
                              (std::abs(end_above[at] - edge_of_text) <= tolerance ||
                               at_shared_end(end_above[at]));
                const TextSegment* after = next_text[at];
                const std::string_view next_text_of =
                    after ? trim(after->text) : std::string_view();
                if (next_text_of.empty() || !is_lowercase(decode_at(next_text_of, 0).code_point))
                    continue;
                // The next line's first word with the space before it.
                const double next_word = std::isnan(after->word_starts[0])
                                             ? after->box.x1 - after->box.x0
                                             : after->word_starts[0] - after->box.x0;
                ragged += text.box.x1 + next_word > edge_of_text;
            }
            const bool filled = 2 * justified + last_lines >= prose.size() ||
                                kMinRaggedShare.of * ragged >= kMinRaggedShare.in * prose.size();
            in_margin = in_margin && close * kMinLinesNumberedInTurn <= beside_numbers;
            // Where fewer than half of the lines beside numbers in the right margin are prose,
            // many such lines still make the column the page's, which numbers the lines of the
            // listings and the commands set among them as well: a listing, a list and a list of
            // figures number their lines before them, in the left margin.
            const bool mostly_prose =
                2 * prose.size() >= numbers.size() || (!left && prose.size() >= kMinColumnRunLines);
            if (numbers.size() < kMinColumnLines || !in_margin ||
                ((!filled || !mostly_prose) && !beside_entries(numbers))) {
                return std::vector<std::size_t>();
            }
            // A line without a number set in from both sides of the prose's measure, deeper than
            // a paragraph is indented, is a display's: a formula centred, or the pieces of one
            // above and below its line. One that starts out in the numbers' margin with a number
            // further from their count than the stretch has lines is a listing's, which numbers
            // its lines there on its own.
            double start_of_text = INFINITY;
            for (const TextSegment* text : prose)
                start_of_text = std::min(start_of_text, text->box.x0);
            std::uint32_t lowest = UINT32_MAX;
            std::uint32_t highest = 0;
            for (const std::size_t index : numbers) {
                lowest = std::min(lowest, *line_number(stretch[index].text));
                highest = std::max(highest, *line_number(stretch[index].text));
            }
            const auto of_own_count = [&](const TextSegment& outer) {
                const std::string_view text = trim(outer.text);
                const std::size_t space = left ? text.find(' ') : text.rfind(' ');
                const std::optional<std::uint32_t> number =
                    line_number(space == std::string_view::npos ? text
                                : left                          ? text.substr(0, space)
                                                                : text.substr(space + 1));
                const double reach = kStartTolerance * outer.size;
                return number &&
                       (*number + lines.size() < lowest || *number > highest + lines.size()) &&
                       (left ? outer.box.x0 < start_of_text - reach
                             : outer.box.x1 > edge_of_text + reach);
            };
            std::vector<bool> displayed(lines.size(), false);
            for (std::size_t at = 0; at < lines.size(); ++at) {
                const Stretch& line = lines[at];
                displayed[at] =
                    !in_column[number_of(line)] &&
                    (of_own_count(stretch[number_of(line)]) ||
                     std::ranges::all_of(line.of(stretch), [&](const TextSegment& text) {
                         const double indent = kMaxIndent * text.size;
                         return text.box.x0 > start_of_text + indent &&
                                text.box.x1 < edge_of_text - indent;
                     }));
            }
            // A line left blank keeps its number too, lined up with the column's own: numbers
            // alone on their lines that line up elsewhere, as in the other margin, or that a
            // listing's count gives, are not its.
            std::vector<std::size_t> with_blank_lines;
            for (const Stretch& line : lines) {
                const bool alone = line.end - line.begin == 1 && is_number(line.begin) &&
                                   !of_own_count(stretch[line.begin]);
                if (in_column[number_of(line)] || alone)
                    with_blank_lines.push_back(number_of(line));
            }
            with_blank_lines = lined_up(stretch, with_blank_lines);
            if (with_blank_lines.size() > numbers.size() &&
                std::ranges::includes(with_blank_lines, numbers) &&
                count_up(stretch, with_blank_lines, line_of, displayed)) {
                return with_blank_lines;
            }
            return count_up(stretch, numbers, line_of, displayed) ? numbers
                                                                  : std::vector<std::size_t>();
        };
        // The numbers lined up as one column, as they are where they number the lines.
        const std::array<std::vector<std::size_t>, 2> ways = lined_up_ways(stretch, beside);
        moved = column(ways[0]);
        // A grid that drifts against the lines falls on some of them, whose numbers may make a
        // column of their own, as where the space between two paragraphs moves the lines after
        // it onto a ladder's numbers: the grid takes them all.
        std::vector<std::size_t> grid = numbers_on_own_grid(stretch, lines, line_of, left);
        if (moved.empty() || (grid.size() > moved.size() && std::ranges::includes(grid, moved)))
            moved = std::move(grid);
        // The way that keeps more may take in numbers that are not the column's: those of a
        // listing set flush left beside its code, nearer to it than the prose's numbers set
        // flush right, or a page's number at the head that starts where the one-figure numbers
        // do. Where it takes in one nearer the text than the other way's edge, the other way
        // keeps the prose's own.
        const auto nearer_column = [&] {
            const double edge = edge_towards_text(stretch, ways[1], left);
            return std::ranges::any_of(ways[0], [&](std::size_t index) {
                const Box& box = stretch[index].box;
                const double beyond = left ? box.x1 - edge : edge - box.x0;
                return beyond > kStartTolerance * stretch[index].size;
            });
        };
        if (moved.empty() && !ways[1].empty() && nearer_column()) moved = column(ways[1]);
        // Two columns of numbers may stand close together on one side, as a listing numbers
        // its lines apart from the prose around it, nearer to its text: lined up as one, their
        // numbers go down where one column gives way to the other. Each is then taken on its
        // own, as the numbers of each run count up on their own; where the numbers of a run
        // lined up one way still take in both columns, the other way may part them, and where
        // neither makes a column, the closer lined up are passed over and the rest looked at.
        if (!moved.empty() || !counts_down(stretch, lined_up(stretch, beside))) continue;
        // A few numbers in equal steps number every few lines, where no line between two of
        // them holds a number between theirs: verse numbered on every line, by turns on either
        // side, and a listing's lines go in the same count.
        const auto every_few_lines = [&](std::span<const std::size_t> run) {
            if (run.size() < kMinColumnLines || !in_equal_steps(stretch, run, line_of))
                return false;
            for (std::size_t at = 1; at < run.size(); ++at) {
                const std::uint32_t low = *line_number(stretch[run[at - 1]].text);
                const std::uint32_t high = *line_number(stretch[run[at]].text);
                for (std::size_t line = line_of[run[at - 1]] + 1; line < line_of[run[at]]; ++line) {
                    for (std::size_t index = lines[line].begin; index < lines[line].end; ++index) {
                        const std::optional<std::uint32_t> number =
                            line_number(stretch[index].text);
                        if (number && *number > low && *number < high) return false;
                    }
                }
            }
            return true;
        };
        for (std::vector<std::size_t>& rest : counting_runs(stretch, beside, line_of)) {
            for (std::size_t tried = 0;
                 tried < kMaxNumberColumns &&
                 (rest.size() >= kMinColumnRunLines || every_few_lines(rest));
                 ++tried) {
                const std::array<std::vector<std::size_t>, 2> ways = lined_up_ways(stretch, rest);
                std::vector<std::size_t> taken = column(ways[0]);
                if (taken.empty()) taken = column(ways[1]);
                const std::vector<std::size_t>& done = !taken.empty()     ? taken
                                                       : !ways[1].empty() ? ways[1]
                                                                          : ways[0];
                if (done.empty()) break;
                std::erase_if(rest, [&](std::size_t index) {
                    return std::ranges::find(done, index) != done.end();
                });
                moved.insert(moved.end(), taken.begin(), taken.end());
            }
        }
        std::ranges::sort(moved);
        moved.erase(std::ranges::unique(moved).begin(), moved.end());
    }
    if (moved.empty()) return {};
    // A few figures in the right margin, beside a column of numbers in the left, are notes on
    // their lines, as a date beside the passage it dates: they go before the text, as the notes
    // of a margin do, and the numbers after it.
    const std::vector<std::size_t> notes =
        right_tried ? std::vector<std::size_t>() : numbers_within_paragraphs(stretch, lines, false);
    std::vector<int> place(stretch.size(), 1);
    for (const std::size_t index : notes)
        place[index] = 0;
    for (const std::size_t index : moved)
        place[index] = 2;
    std::vector<TextSegment> ordered;
    ordered.reserve(stretch.size());
    for (const int part : {0, 1, 2}) {
        for (std::size_t index = 0; index < stretch.size(); ++index) {
            if (place[index] == part) ordered.push_back(std::move(stretch[index]));
        }
    }
    std::ranges::move(ordered, stretch.begin());
    return {.notes = notes.size(), .numbers = moved.size()};
}

/// Numbers of the lines in both margins, as a page may number each line on either side: each
/// column is judged on the lines without the other's numbers, the left first, and both are moved
/// to the stretch's end, the left's first. Nothing where either makes no column.
MovedLineNumbers move_numbers_of_both_margins(Segments stretch) {
    // The numbers that end lines that a number also starts, with text between.
    std::vector<bool> right(stretch.size(), false);
    std::size_t count = 0;
    for (const Stretch& line : runs_of(stretch, group_of)) {
        if (line.end - line.begin > 2 && line_number(stretch[line.begin].text) &&
            line_number(stretch[line.end - 1].text)) {
            right[line.end - 1] = true;
            ++count;
        }
    }
    if (count < kMinColumnLines) return {};
    std::vector<TextSegment> trial;
    trial.reserve(stretch.size());
    for (const bool of_right : {false, true}) {
        for (std::size_t index = 0; index < stretch.size(); ++index) {
            if (right[index] == of_right) trial.push_back(stretch[index]);
        }
    }
    const MovedLineNumbers left =
        move_line_numbers_at(std::span(trial).first(trial.size() - count), {true});
    if (left.numbers == 0 || left.notes > 0) return {};
    // The right's numbers go back among the lines of the text, in their order.
    const auto text_end = static_cast<std::ptrdiff_t>(trial.size() - count - left.numbers);
    const auto right_end = text_end + static_cast<std::ptrdiff_t>(count);
    std::rotate(trial.begin() + text_end, trial.end() - static_cast<std::ptrdiff_t>(count),
                trial.end());
    std::stable_sort(trial.begin(), trial.begin() + right_end,
                     [](const TextSegment& one, const TextSegment& other) {
                         return std::pair(one.group, one.box.x0) <
                                std::pair(other.group, other.box.x0);
                     });
    const MovedLineNumbers moved =
        move_line_numbers_at(std::span(trial).first(static_cast<std::size_t>(right_end)), {false});
    if (moved.numbers == 0 || moved.notes > 0) return {};
    std::rotate(trial.begin() + right_end - static_cast<std::ptrdiff_t>(moved.numbers),
                trial.begin() + right_end, trial.end());
    std::ranges::move(trial, stretch.begin());
    return {.notes = 0, .numbers = left.numbers + moved.numbers};
}

}  // namespace

std::optional<LineCount> count_of_numbers(Segments stretch, std::size_t numbers) {
    if (numbers == 0 || numbers > stretch.size()) return std::nullopt;
    const Segments body = stretch.first(stretch.size() - numbers);
    double text_start = INFINITY;
    double text_end = -INFINITY;
    for (const TextSegment& text : body) {
        text_start = std::min(text_start, text.box.x0);
        text_end = std::max(text_end, text.box.x1);
    }
    for (const bool left : {true, false}) {
        std::vector<std::pair<std::size_t, std::uint32_t>> counted;
        std::vector<double> edges;
        std::vector<double> sizes;
        for (const TextSegment& number : stretch.last(numbers)) {
            const std::optional<std::uint32_t> value = line_number(number.text);
            if (!value || (left ? number.box.x1 >= text_start : number.box.x0 <= text_end))
                continue;
            counted.emplace_back(number.group, *value);
            edges.push_back(left ? number.box.x1 : number.box.x0);
            sizes.push_back(number.size);
        }
        if (counted.empty()) continue;
        std::ranges::sort(counted);
        const std::uint32_t last = counted.back().second;
        const std::uint32_t before = counted.size() > 1 ? counted[counted.size() - 2].second : 0;
        return LineCount{.edge = median(std::move(edges)),
                         .size = median(std::move(sizes)),
                         .last = last,
                         .step = before > 0 && before < last ? last - before : 1,
                         .left = left};
    }
    return std::nullopt;
}

std::size_t move_numbers_going_on(Segments stretch, const LineCount& count) {
    const std::vector<Stretch> lines = runs_of(stretch, group_of);
    for (const bool left : {count.left, !count.left}) {
        // The other margin is the count's only over a page's turn.
        const bool own_side = left == count.left;
        if (!own_side && !count.turned) break;
        // On the count's own page its numbers line up with its column. Over a turn they keep to
        // the text beside them alone, as in the other margin: two-sided pages set their block
        // of text further in on one page than on the next, and its numbers with it.
        const bool lined_up = own_side && !count.turned;
        const auto facing_edge = [&](const TextSegment& number) {
            return left ? number.box.x1 : number.box.x0;
        };
        std::vector<std::size_t> found;
        std::uint32_t last = count.last;
        // Whether the count starts again on this page, from the first number on it.
        bool anew = false;
        for (std::size_t at = 0; at < lines.size(); ++at) {
            const Stretch& line = lines[at];
            const std::size_t index = left ? line.begin : line.end - 1;
            const TextSegment& number = stretch[index];
            const std::optional<std::uint32_t> value = line_number(number.text);
            if (line.end - line.begin < 2 || !value || !in_one_size(number.size, count.size) ||
                (lined_up &&
                 std::abs(facing_edge(number) - count.edge) > kStartTolerance * number.size)) {
                continue;
            }
            const bool goes_on = *value > last && *value - count.last <= at + count.step;
            const bool starts_anew = count.turned && found.empty() && *value <= count.last &&
                                     *value <= at + 1 && at + 1 - *value < count.step &&
                                     (*value == 1 || *value % count.step == 0);
            if (!(anew ? *value > last && *value <= at + 1 : goes_on || starts_anew)) continue;
            const bool clear = std::ranges::all_of(line.of(stretch), [&](const TextSegment& text) {
                if (&text == &number) return true;
                const double gap = left ? text.box.x0 - number.box.x1 : number.box.x0 - text.box.x1;
                return gap >= kGutterWidth * text.size &&
                       number.size < (1 - kSizeToleranceInParagraph) * text.size &&
                       text.pitch == 0 && !text.typewriter;
            });
            if (!clear) continue;
            anew = anew || starts_anew;
            found.push_back(index);
            last = *value;
        }
        if (found.empty() || found.size() >= kMinColumnLines) continue;
        // The text of every line from the first to the last stands clear of them.
        const double edge = lined_up ? count.edge : edge_towards_text(stretch, found, left);
        const std::size_t first_line = line_of_index(lines, found.front());
        const std::size_t last_line = line_of_index(lines, found.back());
        bool clear = true;
        for (std::size_t line = first_line; clear && line <= last_line; ++line) {
            for (std::size_t index = lines[line].begin; index < lines[line].end; ++index) {
                if (std::ranges::find(found, index) != found.end()) continue;
                const TextSegment& text = stretch[index];
                const double clearance = kGutterWidth * text.size;
                if (left ? text.box.x0 < edge + clearance : text.box.x1 > edge - clearance) {
                    clear = false;
                    break;
                }
            }
        }
        if (clear) return move_after_text(stretch, found);
    }
    return 0;
}

std::optional<PartedLineNumbers> part_numbers_of_larger_lines(Segments stretch, std::size_t notes,
                                                              std::size_t numbers) {
    if (numbers < kMinColumnLines || notes + numbers > stretch.size()) return std::nullopt;
    const Segments column = stretch.last(numbers);
    const Segments body = stretch.subspan(notes, stretch.size() - notes - numbers);
    std::vector<double> starts;
    std::vector<double> ends;
    std::vector<double> sizes;
    for (const TextSegment& number : column) {
        starts.push_back(number.box.x0);
        ends.push_back(number.box.x1);
        sizes.push_back(number.size);
    }
    const double start = median(starts);
    const double end = median(ends);
    const double size = median(std::move(sizes));
    // Where each baseline of the stretch comes down it, to count the lines between two numbers.
    std::vector<std::size_t> groups;
    for (const TextSegment& segment : stretch)
        groups.push_back(segment.group);
    std::ranges::sort(groups);
    groups.erase(std::ranges::unique(groups).begin(), groups.end());
    const auto line_of = [&](std::size_t group) {
        return static_cast<std::size_t>(std::ranges::lower_bound(groups, group) - groups.begin());
    };
    // The column's numbers by their lines, from the top.
    std::vector<std::pair<std::size_t, std::uint32_t>> counted;
    for (const TextSegment& number : column) {
        const std::optional<std::uint32_t> value = line_number(number.text);
        if (!value) return std::nullopt;
        counted.emplace_back(line_of(number.group), *value);
    }
    std::ranges::sort(counted);
    const auto counts_with_column = [&](std::size_t line, std::uint32_t value) {
        const auto below = std::ranges::lower_bound(counted, std::pair(line, std::uint32_t{0}));
        if (below != counted.end() && (below->first == line || below->second <= value ||
                                       below->second - value > below->first - line)) {
            return false;
        }
        if (below == counted.begin()) return below != counted.end();
        const auto above = std::prev(below);
        return above->second < value && value - above->second <= line - above->first;
    };
    // The column stands in the left margin where it ends before most of the lines start, else
    // in the right.
    std::vector<double> text_starts;
    for (const TextSegment& segment : body)
        text_starts.push_back(segment.box.x0);
    const bool left = end < median(std::move(text_starts));
    // Where the number that a segment opens, in the left margin, or ends, in the right, starts
    // and ends; NaN where it holds one word.
    const auto number_place = [&](const TextSegment& segment) {
        return left ? std::pair(segment.box.x0, segment.first_word_end)
                    : std::pair(segment.last_word_start, segment.box.x1);
    };
    std::vector<bool> opening(body.size(), false);
    bool any = false;
    for (std::size_t index = 0; index < body.size(); ++index) {
        const TextSegment& segment = body[index];
        const bool at_edge =
            left ? index == 0 || body[index - 1].group != segment.group
                 : index + 1 == body.size() || body[index + 1].group != segment.group;
        if (!at_edge) continue;
        const std::string_view text = trim(segment.text);
        const std::size_t space = left ? text.find(' ') : text.rfind(' ');
        const auto [number_start, number_end] = number_place(segment);
        if (space == std::string_view::npos || std::isnan(number_start) || std::isnan(number_end))
            continue;
        const std::optional<std::uint32_t> value =
            line_number(left ? text.substr(0, space) : text.substr(space + 1));
        const double number_size = left ? segment.size : segment.end_size;
        const double tolerance = kStartTolerance * segment.size;
        opening[index] = value && has_letter(left ? text.substr(space) : text.substr(0, space)) &&
                         in_one_size(number_size, size) && segment.body_size > 0 &&
                         number_size < (1 - kSizeToleranceInParagraph) * segment.body_size &&
                         (std::abs(number_end - end) <= tolerance ||
                          std::abs(number_start - start) <= tolerance) &&
                         counts_with_column(line_of(segment.group), *value);
        any = any || opening[index];
    }
    // The column stands in its margin, before the text of every line that no number of its own
    // opens, in the left, or after it, in the right.
    for (std::size_t index = 0; index < body.size(); ++index) {
        const TextSegment& segment = body[index];
        const auto [number_start, number_end] = number_place(segment);
        const bool numbered =
            left ? !std::isnan(number_end) && std::abs(number_end - end) <= kStartTolerance * size
                 : !std::isnan(number_start) &&
                       std::abs(number_start - start) <= kStartTolerance * size;
        const bool into_column = left ? segment.box.x0 < end : segment.box.x1 > start;
        if (!opening[index] && !numbered && into_column) return std::nullopt;
    }
    if (!any) return std::nullopt;
    PartedLineNumbers parted{{}, numbers, 0};
    std::vector<TextSegment> parted_numbers;
    std::ranges::copy(stretch.first(notes), std::back_inserter(parted.segments));
    for (std::size_t index = 0; index < body.size(); ++index) {
        std::optional<PartedWord> pieces = !opening[index] ? std::nullopt
                                           : left          ? part_first_word(body[index])
                                                           : part_last_word(body[index]);
        if (!pieces) {
            parted.segments.push_back(body[index]);
            continue;
        }
        parted.segments.push_back(std::move(pieces->text));
        parted_numbers.push_back(std::move(pieces->word));
    }
    if (parted_numbers.empty()) return std::nullopt;
    std::ranges::copy(column, std::back_inserter(parted_numbers));
    std::ranges::stable_sort(parted_numbers, {}, &TextSegment::group);
    parted.numbers = parted_numbers.size();
    std::ranges::move(parted_numbers, std::back_inserter(parted.segments));
    return parted;
}

MovedLineNumbers move_line_numbers(Segments stretch) {
    const MovedLineNumbers moved = move_line_numbers_at(stretch, {true, false});
    return moved.numbers > 0 ? moved : move_numbers_of_both_margins(stretch);
}

std::size_t move_lone_numbers(Segments stretch) {
    const std::vector<Stretch> lines = runs_of(stretch, group_of);
    std::vector<std::size_t> line_of;
    for (std::size_t line = 0; line < lines.size(); ++line)
        line_of.resize(lines[line].end, line);
    std::vector<std::size_t> moved;
    for (const bool left : {true, false}) {
        std::ranges::copy(numbers_within_paragraphs(stretch, lines, left),
                          std::back_inserter(moved));
        std::ranges::copy(numbers_keeping_pace(stretch, lines, line_of, left),
                          std::back_inserter(moved));
    }
    std::ranges::sort(moved);
    moved.erase(std::ranges::unique(moved).begin(), moved.end());
    return move_after_text(stretch, moved);
}

}  // namespace talvine::pdf::layout
