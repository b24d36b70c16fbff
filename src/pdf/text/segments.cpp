#include "pdf/text/segments.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <ranges>
#include <span>
#include <utility>

#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/document/prose.hpp"
#include "pdf/text/line_marks.hpp"
#include "pdf/text/segments_steps.hpp"

namespace talvine::pdf {
namespace {

using segment_steps::attach_scripts;
using segment_steps::first_character;
using segment_steps::follow_runs_with_long_marks;
using segment_steps::Group;
using segment_steps::group_by_baseline;
using segment_steps::gutter_ends;
using segment_steps::join_accents_to_letters;
using segment_steps::join_dots_under_letters;
using segment_steps::join_pieces_to_lines;
using segment_steps::join_raised_accents;
using segment_steps::last_character;
using segment_steps::Marks;
using segment_steps::marks_of;
using segment_steps::share_directions;

bool is_cjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x323AF);
}

/// Korean, unlike Chinese and Japanese, puts spaces between its words: syllables, jamo,
/// compatibility jamo and the extended jamo.
bool is_hangul(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) ||
           (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF);
}

/// Makes `word`, one word taken out of a segment, keep nothing of what was measured of the
/// segment's words, nor the segment's number.
void forget_word_places(TextSegment& word) {
    word.word_starts = TextSegment::no_word_starts();
    word.word_ends = TextSegment::no_word_starts();
    word.first_word_end = NAN;
    word.last_word_space = NAN;
    word.widest_word_space = 0;
    word.last_word_start = NAN;
    word.numbered = false;
}

}  // namespace

double baseline_of(const TextSegment& segment) {
    return std::isnan(segment.baseline) ? segment.box.y1 - kDescent * segment.size
                                        : segment.baseline;
}

std::optional<PartedWord> part_words(const TextSegment& segment, std::size_t words) {
    const std::string_view text = trim(segment.text);
    if (words == 0 || words > kHangingWords || std::isnan(segment.word_ends[words - 1]) ||
        std::isnan(segment.word_starts[words - 1])) {
        return std::nullopt;
    }
    // The spaces of the text part its words as the word starts do: one run of white space
    // between two words.
    std::size_t space = 0;
    for (std::size_t word = 0; word < words; ++word) {
        space = text.find(' ', space);
        if (space == std::string_view::npos) return std::nullopt;
        if (word + 1 < words) space = text.find_first_not_of(' ', space);
        if (space == std::string_view::npos) return std::nullopt;
    }
    PartedWord parted{segment, segment};
    TextSegment& word = parted.word;
    word.text = std::string(text.substr(0, space));
    word.box.x1 = segment.word_ends[words - 1];
    word.weight = weight_of(word.text);
    word.pitch = 0;
    word.typewriter = false;
    word.end_size = segment.size;
    word.body_size = segment.size;
    forget_word_places(word);
    if (words > 1) {
        std::copy_n(segment.word_starts.begin(), words - 1, word.word_starts.begin());
        std::copy_n(segment.word_ends.begin(), words - 1, word.word_ends.begin());
        word.first_word_end = segment.first_word_end;
        word.last_word_space = segment.word_starts[words - 2] - segment.word_ends[words - 2];
        word.last_word_start = segment.word_starts[words - 2];
    }
    TextSegment& rest = parted.text;
    rest.text = std::string(trim(text.substr(space)));
    rest.box.x0 = segment.word_starts[words - 1];
    rest.weight = weight_of(rest.text);
    rest.pitch = segment.pitch_after_first;
    // The cells were measured with the word's glyphs and the space after it.
    rest.typewriter = false;
    rest.numbered = false;
    rest.word_starts = TextSegment::no_word_starts();
    rest.word_ends = TextSegment::no_word_starts();
    std::ranges::copy(std::span(segment.word_starts).subspan(words), rest.word_starts.begin());
    std::ranges::copy(std::span(segment.word_ends).subspan(words), rest.word_ends.begin());
    rest.first_word_end = NAN;
    if (rest.text.find(' ') == std::string::npos) {
        rest.last_word_space = NAN;
        rest.widest_word_space = 0;
        rest.last_word_start = NAN;
    }
    return parted;
}

std::optional<PartedWord> part_first_word(const TextSegment& segment) {
    return part_words(segment, 1);
}

std::optional<PartedWord> part_last_word(const TextSegment& segment) {
    const std::string_view text = trim(segment.text);
    const std::size_t space = text.rfind(' ');
    const double start = segment.last_word_start;
    const double end_before = start - segment.last_word_space;
    // The start of the last word is known only where its space was the last one written.
    if (space == std::string_view::npos || std::isnan(start) ||
        !(start > segment.box.x0 && start < segment.box.x1 && end_before > segment.box.x0)) {
        return std::nullopt;
    }
    PartedWord parted{segment, segment};
    TextSegment& word = parted.word;
    word.text = std::string(trim(text.substr(space)));
    word.box.x0 = start;
    word.size = segment.end_size > 0 ? segment.end_size : segment.size;
    word.weight = weight_of(word.text);
    word.pitch = 0;
    word.pitch_after_first = 0;
    word.typewriter = false;
    word.body_size = word.size;
    forget_word_places(word);
    TextSegment& rest = parted.text;
    rest.text = std::string(trim(text.substr(0, space)));
    rest.box.x1 = end_before;
    rest.weight = weight_of(rest.text);
    rest.typewriter = false;
    rest.end_size = segment.body_size > 0 ? segment.body_size : segment.size;
    for (std::size_t word = 0; word < kHangingWords; ++word) {
        if (rest.word_starts[word] >= start) rest.word_starts[word] = rest.word_ends[word] = NAN;
    }
    if (rest.text.find(' ') == std::string::npos) {
        rest.word_starts = TextSegment::no_word_starts();
        rest.word_ends = TextSegment::no_word_starts();
        rest.first_word_end = NAN;
    }
    rest.last_word_space = NAN;
    rest.last_word_start = NAN;
    return parted;
}

std::size_t weight_of(std::string_view text) {
    std::size_t weight = 0;
    for (const char32_t c : CodePoints(text)) {
        // The marks about the notation that the import writes, as around the braces of a
        // script, are no characters of the text.
        if (document::is_notation_mark(c)) continue;
        if (!is_white_space(c)) weight += is_cjk(c) ? 2 : 1;
        if (weight >= kSubstantialWeight) break;
    }
    return weight;
}

namespace {

/// Whether `mark` stands where `glyph` starts or ends along their line, near its baseline.
bool stands_at(const PdfGlyph& mark, const PdfGlyph& glyph, double place) {
    return mark.angle == glyph.angle && glyph.advance > 0 && mark.size < glyph.size &&
           std::abs(mark.along - place) <= kWordGap * glyph.size &&
           std::abs(mark.across - glyph.across) <= kBaselineTolerance * glyph.size;
}

/// The page's glyphs with each that takes no room along its line given the size of the glyph
/// drawn just after it where it stands at that glyph's start, or else of the one drawn just
/// before it where it stands at that one's end. A mark of no width drawn about a word, as about
/// a command in a typewriter face, may come at a size of its own far below its text's, and a
/// line's gaps, baselines and segments are measured by the sizes of their glyphs. Nothing where
/// no glyph takes such a size.
std::optional<std::vector<PdfGlyph>> size_marks_of_no_width(std::span<const PdfGlyph> glyphs) {
    std::optional<std::vector<PdfGlyph>> sized;
    for (std::size_t index = 0; index < glyphs.size(); ++index) {
        const PdfGlyph& mark = glyphs[index];
        if (mark.advance != 0) continue;
        const PdfGlyph* beside = nullptr;
        if (index + 1 < glyphs.size() &&
            stands_at(mark, glyphs[index + 1], glyphs[index + 1].along)) {
            beside = &glyphs[index + 1];
        } else if (index > 0 && stands_at(mark, glyphs[index - 1], glyphs[index - 1].end())) {
            beside = &glyphs[index - 1];
        }
        if (!beside) continue;
        if (!sized) sized.emplace(glyphs.begin(), glyphs.end());
        (*sized)[index].size = beside->size;
    }
    return sized;
}

/// Whether `after` stands on the baseline of `before`, as a glyph of its line does, and no further
/// than a column's gap after its end, measured by the size of `measure`.
bool follows_on_baseline(const PdfGlyph& before, const PdfGlyph& after, double measure) {
    return after.along - before.end() <= kColumnGap * measure &&
           std::abs(after.across - before.across) <= kOneBaseline * measure;
}

/// The page's glyphs with each whose size says nothing of how large it prints (it advances more
/// than `kMaxAdvanceInSizes` of it) given the size of the glyph that it follows on its baseline,
/// or else of the one that follows it, so that a run of such glyphs set within a line, as words
/// in another script's font drawn by its own procedures, is measured as the line around it is.
/// Glyphs of the run set above or below the baseline, as its accents, are passed over and keep
/// their sizes; a run with no glyph of its line beside it takes the size of the text it is set
/// in step with. Nothing where no glyph is lent a size.
std::optional<std::vector<PdfGlyph>> size_runs_of_no_size(std::span<const PdfGlyph> glyphs) {
    const auto sizeless = [](const PdfGlyph& glyph) {
        return glyph.advance > kMaxAdvanceInSizes * glyph.size;
    };
    if (std::ranges::none_of(glyphs, sizeless)) return std::nullopt;
    std::vector<PdfGlyph> sized(glyphs.begin(), glyphs.end());
    bool lent = false;
    // The glyph sized last in the order of the walk, from which the next of the run takes its
    // size where it follows on that glyph's baseline.
    const PdfGlyph* lender = nullptr;
    const auto walk = [&](PdfGlyph& glyph, bool forwards) {
        if (!sizeless(glyph)) {
            lender = &glyph;
            return;
        }
        if (!lender || !(forwards ? follows_on_baseline(*lender, glyph, lender->size)
                                  : follows_on_baseline(glyph, *lender, lender->size))) {
            return;
        }
        glyph.size = lender->size;
        lender = &glyph;
        lent = true;
    };
    for (PdfGlyph& glyph : sized)
        walk(glyph, /*forwards=*/true);
    lender = nullptr;
    for (PdfGlyph& glyph : std::ranges::reverse_view(sized))
        walk(glyph, /*forwards=*/false);
    // A run with no glyph of its line beside it, as a line wholly in such a font among lines of
    // text, takes the size of the nearest baseline of text above or below it within a line's
    // step, whose size its advances fit: it is set in step with that text. A glyph set apart,
    // as an accent over a letter of the run, keeps its size.
    std::vector<std::size_t> by_baseline;
    for (std::size_t index = 0; index < sized.size(); ++index) {
        if (!sizeless(sized[index])) by_baseline.push_back(index);
    }
    std::ranges::sort(by_baseline, {}, [&](std::size_t index) { return sized[index].across; });
    double largest = 0;
    for (const std::size_t index : by_baseline)
        largest = std::max(largest, sized[index].size);
    const auto nearest_size = [&](const PdfGlyph& glyph) -> std::optional<double> {
        const auto at = std::ranges::lower_bound(
            by_baseline, glyph.across, {}, [&](std::size_t index) { return sized[index].across; });
        std::optional<double> best;
        double best_distance = 0;
        const auto consider = [&](std::size_t index) {
            const PdfGlyph& text = sized[index];
            const double distance = std::abs(text.across - glyph.across);
            if (text.angle != glyph.angle || distance > kMaxLineStep * text.size ||
                glyph.advance > kMaxAdvanceInSizes * text.size ||
                (best && distance >= best_distance)) {
                return;
            }
            best = text.size;
            best_distance = distance;
        };
        for (auto up = at; up != by_baseline.begin();) {
            --up;
            if (glyph.across - sized[*up].across > kMaxLineStep * largest) break;
            consider(*up);
        }
        for (auto down = at; down != by_baseline.end(); ++down) {
            if (sized[*down].across - glyph.across > kMaxLineStep * largest) break;
            consider(*down);
        }
        return best;
    };
    std::vector<std::optional<double>> found(sized.size());
    for (std::size_t index = 0; index < sized.size(); ++index) {
        if (sizeless(sized[index])) found[index] = nearest_size(sized[index]);
    }
    const auto in_run = [&](std::size_t before, std::size_t after) {
        return found[before] && found[after] &&
               follows_on_baseline(sized[before], sized[after], *found[before]);
    };
    std::vector<double> sizes(sized.size(), 0);
    for (std::size_t index = 0; index < sized.size(); ++index) {
        const bool run = (index > 0 && in_run(index - 1, index)) ||
                         (index + 1 < sized.size() && in_run(index, index + 1));
        if (run) sizes[index] = *found[index];
    }
    for (std::size_t index = 0; index < sized.size(); ++index) {
        if (sizes[index] <= 0) continue;
        sized[index].size = sizes[index];
        lent = true;
    }
    if (!lent) return std::nullopt;
    return sized;
}

/// How many glyphs take each of some values, as their size or their baseline, in the order the
/// values are first seen, which decides between values counted alike.
class Tally {
public:
    void add(double value) {
        auto found = std::ranges::find(counts_, value, &Count::value);
        if (found == counts_.end()) found = counts_.insert(found, {value, 0});
        ++found->count;
        ++total_;
        const auto at = static_cast<std::size_t>(found - counts_.begin());
        const Count& most = counts_[most_];
        if (found->count > most.count || (found->count == most.count && at < most_)) most_ = at;
    }

    void clear() {
        counts_.clear();
        total_ = 0;
        most_ = 0;
    }

    /// The value counted most; call only once a value is counted.
    [[nodiscard]] double most() const { return counts_[most_].value; }

    /// Whether more than half of all that are counted take the value counted most.
    [[nodiscard]] bool most_holds_half() const { return 2 * counts_[most_].count > total_; }

private:
    struct Count {
        double value;
        std::size_t count;
    };
    std::vector<Count> counts_;
    std::size_t total_ = 0;
    std::size_t most_ = 0;
};

/// The glyphs of one baseline that follow one another as the letters of a word do, all in one
/// size and on one baseline, by their places in the group.
struct Run {
    double size = 0;
    double across = 0;
    double start = 0;
    double end = 0;
    /// Where its last glyph starts.
    double last_start = 0;
    std::vector<std::size_t> glyphs;
};

/// Reads each two runs of a baseline that reach into each other, in different sizes or on
/// baselines a little apart, each whole: the one that starts first, then the other, which
/// starts a segment of its own. A long name set in a margin reaches over the smaller number
/// of the line beside it, and in the order of the glyphs along the line the letters of the
/// two alternate. A run that stands within the other, as a letter tucked under the one
/// before it or a limit under its operator, is left where it stands. Gives for each glyph of
/// the group, in its new order, whether it starts such a run.
std::vector<bool> part_runs_reaching_into_each_other(Group& group) {
    std::vector<bool> starts(group.size(), false);
    const auto alike = [](double size, double across, const PdfGlyph& glyph) {
        const double larger = std::max(size, glyph.size);
        return std::abs(size - glyph.size) <= kOneSize * larger &&
               std::abs(across - glyph.across) <= kOneBaseline * larger;
    };
    const bool overlapped =
        std::ranges::adjacent_find(group, [&](const PdfGlyph& glyph, const PdfGlyph& next) {
            return next.along < glyph.end() && !alike(glyph.size, glyph.across, next);
        }) != group.end();
    if (!overlapped) return starts;
    std::vector<Run> runs;
    std::vector<std::size_t> open;
    for (std::size_t index = 0; index < group.size(); ++index) {
        const PdfGlyph& glyph = group[index];
        std::erase_if(open, [&](std::size_t run) {
            return runs[run].end < glyph.along - kWordGap * runs[run].size;
        });
        // Glyphs stacked on one place in many sizes would keep ever more runs open.
        if (open.size() > kMaxOpenRuns) open.erase(open.begin());
        const auto joined = std::ranges::find_if(open, [&](std::size_t run) {
            return alike(runs[run].size, runs[run].across, glyph) &&
                   glyph.along - runs[run].end >= -kMaxKern * glyph.size &&
                   glyph.along - runs[run].end <= kWordGap * glyph.size;
        });
        const std::size_t taken = joined == open.end() ? runs.size() : *joined;
        if (taken == runs.size()) {
            open.push_back(taken);
            runs.push_back({glyph.size, glyph.across, glyph.along, glyph.end(), glyph.along, {}});
        }
        Run& run = runs[taken];
        run.end = std::max(run.end, glyph.end());
        run.last_start = glyph.along;
        run.glyphs.push_back(index);
    }
    // Where each glyph is read: at its place along the line, or, where it starts within a run
    // that reaches into its own, after that run's last glyph.
    struct Place {
        double at;
        bool later;
        double along;
    };
    std::vector<Place> places;
    for (const PdfGlyph& glyph : group)
        places.push_back({glyph.along, false, glyph.along});
    // The pieces of a drawn arrow, or a big operator over a script, reach into one another too;
    // the runs of words have letters or figures where they do.
    const auto lettered = [&](const Run& run, double from, double to) {
        return std::ranges::any_of(run.glyphs, [&](std::size_t index) {
            const PdfGlyph& glyph = group[index];
            return glyph.along >= from && glyph.along < to &&
                   is_alphanumeric(first_character(glyph.text));
        });
    };
    // The runs come in the order in which they start.
    bool moved = false;
    std::size_t tried = 0;
    for (std::size_t at = 0; at < runs.size(); ++at) {
        const Run& first = runs[at];
        bool read_after = false;
        for (std::size_t next = at + 1;
             next < runs.size() && runs[next].start < first.last_start && tried < kMaxRunPairsTried;
             ++next, ++tried) {
            const Run& second = runs[next];
            const double size = std::max(first.size, second.size);
            // A word in larger type within a long name, whose line goes on past the name's end,
            // as where the page prints a line's text over a name that runs into it: a word of
            // the line reaches beyond the name, or starts less than a gutter after it, as where
            // the name ends in the space between two words.
            const auto line_goes_on = [&] {
                if (second.size <= first.size * (1 + kOneSize)) return false;
                for (std::size_t later = next + 1; later < runs.size(); ++later) {
                    const Run& run = runs[later];
                    if (run.start > first.end + kGutterWidth * second.size) break;
                    if (run.start >= second.end && run.end > first.end &&
                        alike(second.size, second.across, group[run.glyphs.front()])) {
                        return true;
                    }
                }
                return false;
            };
            const bool reaching =
                first.start < second.start && second.start < first.last_start &&
                (first.end < second.end || line_goes_on()) &&
                std::abs(first.across - second.across) <= kBaselineTolerance * size &&
                !alike(first.size, first.across, group[second.glyphs.front()]) &&
                lettered(first, second.start, first.end) &&
                lettered(second, second.start, first.end);
            if (!reaching) continue;
            for (const std::size_t index : second.glyphs) {
                if (group[index].along < first.end)
                    places[index] = {first.last_start, true, group[index].along};
            }
            // The words of a line moved after one name go on as they stood, in one piece.
            if (!read_after) starts[second.glyphs.front()] = true;
            read_after = true;
            moved = true;
        }
    }
    if (!moved) return starts;
    std::vector<std::size_t> order(group.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, [&](std::size_t left, std::size_t right) {
        const Place& a = places[left];
        const Place& b = places[right];
        if (a.at != b.at) return a.at < b.at;
        if (a.later != b.later) return b.later;
        return a.along < b.along;
    });
    Group reordered;
    std::vector<bool> reordered_starts;
    for (const std::size_t index : order) {
        reordered.push_back(std::move(group[index]));
        reordered_starts.push_back(starts[index]);
    }
    group = std::move(reordered);
    return reordered_starts;
}

/// Whether the ink of a glyph that reads as no text, as a quotation mark of a face without its
/// characters, stands on the line of `glyph` between `from` and it.
bool is_inked_between(double from, const PdfGlyph& glyph, std::span<const InkMark> textless) {
    const double top = glyph.across - kAscent * glyph.size;
    const double foot = glyph.across + kDescent * glyph.size;
    return std::ranges::any_of(textless, [&](const InkMark& mark) {
        return mark.angle == glyph.angle && mark.ink.x1 > from && mark.ink.x0 < glyph.along &&
               mark.ink.y1 > top && mark.ink.y0 < foot;
    });
}

/// Whether a glyph of another size on a baseline next to that of `glyph`, its em box touching
/// `glyph`'s, stands over the gap between `from` and it: ruby over a word spread to the width of
/// its reading, or the word under a reading spread to the width of the word.
bool is_spanned_between(double from, const PdfGlyph& glyph, std::span<const Group> near) {
    const auto em_top = [](const PdfGlyph& g) { return g.across - kAscent * g.size; };
    const auto em_foot = [](const PdfGlyph& g) { return g.across + kDescent * g.size; };
    for (const Group& other : near) {
        // Glyphs lie along their baseline in order, but where two runs reaching into each other
        // were read one after the other.
        const double key = from - kMaxRubyGlyphWidth * glyph.size;
        std::size_t at = 0;
        for (std::size_t high = other.size(); at < high;) {
            const std::size_t middle = at + (high - at) / 2;
            if (other[middle].along < key) {
                at = middle + 1;
            } else {
                high = middle;
            }
        }
        for (; at < other.size() && other[at].along < glyph.along; ++at) {
            const PdfGlyph& over = other[at];
            const double smaller = std::min(over.size, glyph.size);
            const double apart =
                std::max(em_top(over), em_top(glyph)) - std::min(em_foot(over), em_foot(glyph));
            if (over.angle == glyph.angle && over.end() > from &&
                smaller <= kScriptSize.high * std::max(over.size, glyph.size) &&
                apart <= kMaxRubyGap * smaller) {
                return true;
            }
        }
    }
    return false;
}

/// For each glyph of a baseline, whether the gap before it, between two Chinese or Japanese
/// letters, is plainly wider than the line's own spacing between its letters, as the gap between
/// a heading's label and its title: such text takes no spaces between its words, yet that gap
/// reads as one. The line's own spacing is its narrowest gap between two letters, so a line
/// whose letters are spread evenly, as a justified one, keeps them together; and a line with a
/// single such gap has nothing to measure it by. A gap as wide as a column's, or a gutter, parts
/// the line, and each part is measured alone. A gap that the ink of a glyph reading as no text
/// fills is none, nor one that ruby spans. `near` holds the baselines next to the group's.
std::vector<bool> wide_gaps_between_cjk(const Group& group, const Marks& marks,
                                        std::span<const double> gutters,
                                        std::span<const InkMark> textless,
                                        std::span<const Group> near) {
    std::vector<bool> wide(group.size(), false);
    struct Gap {
        std::size_t glyph;
        double from;   ///< Where the glyphs before it reach.
        double width;  ///< In sizes of the glyph after it.
    };
    std::vector<Gap> gaps;
    const auto close_part = [&] {
        if (gaps.size() >= 2) {
            const double own = std::ranges::min(gaps, {}, &Gap::width).width;
            for (const Gap& gap : gaps) {
                wide[gap.glyph] = gap.width > kWordGap && gap.width > own + kWideCjkGap &&
                                  !is_inked_between(gap.from, group[gap.glyph], textless) &&
                                  !is_spanned_between(gap.from, group[gap.glyph], near);
            }
        }
        gaps.clear();
    };
    auto next_gutter = gutters.begin();
    double reach = -std::numeric_limits<double>::infinity();
    const PdfGlyph* before = nullptr;
    for (std::size_t index = 0; index < group.size(); ++index) {
        const PdfGlyph& glyph = group[index];
        const auto [blank, speck] = marks[index];
        if (speck) continue;
        const bool gutter = next_gutter != gutters.end() && !blank && glyph.along >= *next_gutter;
        if (gutter) ++next_gutter;
        if (blank || gutter || glyph.along - reach > kColumnGap * glyph.size) {
            if (!blank) close_part();
            before = nullptr;
        }
        if (before && glyph.size > 0 && is_cjk_letter(last_character(before->text)) &&
            is_cjk_letter(first_character(glyph.text))) {
            gaps.push_back({index, reach, (glyph.along - reach) / glyph.size});
        }
        if (!blank) before = &glyph;
        reach = std::max(reach, glyph.end());
    }
    close_part();
    return wide;
}

/// Whether one of the level `bars`, sorted by their tops, drawn on the baseline fills the gap
/// between `reach`, where the line's last glyph ends, and `glyph`, as a visible space drawn with
/// rules does, no further from the glyphs on either side than a word space. A bar off the
/// baseline, as a fraction's, or one that stands well apart from the text, as an arrow between
/// the boxes of a diagram, stands for no character of the line.
bool bridged_by_bar(std::span<const Box> bars, double reach, const PdfGlyph& glyph) {
    if (glyph.angle != 0) return false;
    const double slack = kWordGap * glyph.size;
    const double widest = kMaxSpaceBesideBar * glyph.size;
    auto at = std::ranges::lower_bound(bars, glyph.across - slack - kMaxFilledRuleWidth, {},
                                       [](const Box& bar) { return bar.y0; });
    for (; at != bars.end() && at->y0 <= glyph.across + slack; ++at) {
        const double middle = (at->y0 + at->y1) / 2;
        if (std::abs(middle - glyph.across) <= slack && at->x0 >= reach - slack &&
            at->x1 <= glyph.along + slack && at->x0 - reach <= widest &&
            glyph.along - at->x1 <= widest) {
            return true;
        }
    }
    return false;
}

/// Marks the upright segments that `bars` underline, as `TextSegment::underlined` tells: the
/// bars whose middles lie under a segment's baseline, no deeper than an underline, and that
/// reach into its width, follow one another without a gap from its start to its end, and none
/// runs well past either end, as a rule of a table or a frame would.
void mark_underlines(std::vector<TextSegment>& segments, std::span<const Box> bars) {
    if (bars.empty()) return;
    std::vector<Box> sorted(bars.begin(), bars.end());
    std::ranges::sort(sorted, {}, [](const Box& bar) { return bar.y0; });
    std::vector<Box> under;
    for (TextSegment& segment : segments) {
        const double baseline = segment.baseline;
        if (segment.angle != 0 || std::isnan(baseline) || segment.size <= 0) continue;
        const double size = segment.size;
        const double slack = kUnderlineEndSlack * size;
        under.clear();
        auto at = std::ranges::lower_bound(sorted, baseline - kMaxFilledRuleWidth, {},
                                           [](const Box& bar) { return bar.y0; });
        for (; at != sorted.end() && at->y0 <= baseline + kMaxUnderlineDepth * size; ++at) {
            const double middle = (at->y0 + at->y1) / 2;
            if (middle > baseline && middle <= baseline + kMaxUnderlineDepth * size &&
                at->x1 > segment.box.x0 && at->x0 < segment.box.x1) {
                under.push_back(*at);
            }
        }
        if (under.empty()) continue;
        std::ranges::sort(under, {}, [](const Box& bar) { return bar.x0; });
        bool joined = true;
        double reach = under.front().x1;
        for (const Box& bar : under) {
            joined = joined && bar.x0 <= reach + kMaxUnderlineGap * size;
            reach = std::max(reach, bar.x1);
        }
        const double start = under.front().x0;
        segment.underlined = joined && start <= segment.box.x0 + slack &&
                             start >= segment.box.x0 - slack && reach >= segment.box.x1 - slack &&
                             reach <= segment.box.x1 + slack;
    }
}

/// Lets the upright segments reach as far as the boxes drawn around parts of them do: a bar over
/// the baseline and one under it, of one width, within the segment and no taller together than
/// a few of its sizes, with `posts` at both ends, and the `fills` close by, as the shadow a box
/// casts. A frame around a whole line or a paragraph, with room between its rules and the
/// glyphs, the rules of a table's cells, and the underlines of two lines are none.
void lend_reach_of_frames(std::vector<TextSegment>& segments, std::span<const Box> bars,
                          std::span<const Box> posts, std::span<const Box> fills) {
    if (bars.size() < 2 || posts.size() < 2) return;
    const auto sorted_by = [](std::span<const Box> boxes, auto key) {
        std::vector<Box> sorted(boxes.begin(), boxes.end());
        std::ranges::sort(sorted, {}, key);
        return sorted;
    };
    const auto top_of = [](const Box& box) { return box.y0; };
    const auto middle_of = [](const Box& box) { return (box.x0 + box.x1) / 2; };
    const std::vector<Box> levels = sorted_by(bars, top_of);
    const std::vector<Box> sides = sorted_by(posts, middle_of);
    const std::vector<Box> shades = sorted_by(fills, top_of);
    const auto from = [&](const std::vector<Box>& boxes, double top) {
        return std::ranges::lower_bound(boxes, top, {}, top_of);
    };
    // Every box looked at is one comparison of the page's allowance; once it is spent, no more
    // frames are looked for.
    std::size_t checks_left = kMaxFrameChecks;
    const auto check = [&checks_left] {
        if (checks_left == 0) return false;
        --checks_left;
        return true;
    };
    // Whether a bar on the level of `rule` meets it at an end and goes on past that end, as the
    // rules of a table's cell run on into those of the cells beside it, where the rules of a box
    // drawn around a word of a line end at its sides. A shadow under a rule stands lower.
    const auto runs_on_past = [&](const Box& rule, double slack) {
        const double level = (rule.y0 + rule.y1) / 2;
        for (auto other = from(levels, rule.y0 - kMaxFilledRuleWidth);
             other != levels.end() && other->y0 <= level && check(); ++other) {
            const double other_level = (other->y0 + other->y1) / 2;
            if (other_level < rule.y0 || other_level > rule.y1 || other->y1 < level) continue;
            if ((other->x0 <= rule.x1 + slack && other->x1 > rule.x1 + slack) ||
                (other->x1 >= rule.x0 - slack && other->x0 < rule.x0 - slack)) {
                return true;
            }
        }
        return false;
    };
    for (TextSegment& segment : segments) {
        const double baseline = segment.baseline;
        const double size = segment.size;
        if (segment.angle != 0 || std::isnan(baseline) || size <= 0) continue;
        const Box& box = segment.box;
        const double tallest = kMaxFrameHeight * size;
        const double slack = kFrameCornerSlack * size;
        for (auto top = from(levels, baseline - tallest);
             top != levels.end() && top->y1 <= baseline && check(); ++top) {
            if (top->x0 < box.x0 - slack || top->x1 > box.x1 + slack) continue;
            for (auto foot = from(levels, baseline);
                 foot != levels.end() && foot->y1 <= top->y0 + tallest && check(); ++foot) {
                if (std::abs(foot->x0 - top->x0) > slack || std::abs(foot->x1 - top->x1) > slack ||
                    runs_on_past(*top, slack) || runs_on_past(*foot, slack)) {
                    continue;
                }
                Box frame{std::min(top->x0, foot->x0), top->y0, std::max(top->x1, foot->x1),
                          foot->y1};
                const auto side_at = [&](double x) {
                    for (auto side = std::ranges::lower_bound(sides, x - slack, {}, middle_of);
                         side != sides.end() && middle_of(*side) <= x + slack && check(); ++side) {
                        if (side->y1 > top->y1 && side->y0 < foot->y0) return true;
                    }
                    return false;
                };
                if (!side_at(frame.x0) || !side_at(frame.x1)) continue;
                const Box near = frame.widened(kMaxFrameShadow * size);
                Box shaded = frame;
                for (auto shade = from(shades, near.y0);
                     shade != shades.end() && shade->y0 <= near.y1 && check(); ++shade) {
                    if (near.contains(*shade)) {
                        shaded.include({shade->x0, shade->y0});
                        shaded.include({shade->x1, shade->y1});
                    }
                }
                segment.framed_above = std::max(segment.framed_above, box.y0 - shaded.y0);
                segment.framed_below = std::max(segment.framed_below, shaded.y1 - box.y1);
                break;
            }
        }
    }
}

/// Builds the segments of one baseline after another.
class SegmentWriter {
public:
    /// `bars`: the level bars drawn on the page, which may stand for a sign in a line.
    explicit SegmentWriter(std::span<const Box> bars) : bars_(bars.begin(), bars.end()) {
        std::ranges::sort(bars_, {}, [](const Box& bar) { return bar.y0; });
    }

    void start_group(std::size_t group) {
        settle_cells();
        group_ = group;
        open_ = false;
    }

    /// `parted` starts a new segment whatever the gap. The ink of a `speck` counts only in a
    /// segment of nothing else, which joins another of its baseline where there is one. A `blank`
    /// glyph's text is white space only.
    void add(const PdfGlyph& glyph, bool parted, bool speck, bool blank, bool wide_cjk_gap,
             bool cells_follow = false, bool at_tab_stop = false) {
        const double gap = glyph.along - reach_;
        bool cjk_space = false;
        // Larger text that follows small type only after a gutter's width starts a segment of
        // its own, as a line after its number in the gutter, where the number stands alone or
        // after the line of the column beside it.
        const auto is_small = [&](double size) {
            return size > 0 && size <= kScriptSize.high * glyph.size;
        };
        const bool after_number = open_ && gap >= kGutterWidth * glyph.size &&
                                  (is_small(text_size_) || is_small(small_since_));
        // A drop cap, a letter as tall as several lines, stands apart from the text of the line
        // on whose baseline it sits: that text goes on from the line above.
        const bool after_drop_cap = open_ && gap > kWordGap * glyph.size && lone_letter_ &&
                                    text_size_ >= kMinDropCapShare * glyph.size;
        // A sign drawn in the gap stands between the words, Chinese and Japanese ones too.
        const bool wide = gap > kColumnGap * glyph.size;
        const bool bridged = open_ && wide && bridged_by_bar(bars_, reach_, glyph);
        // A glyph of a typewriter face that stands in a cell of the open segment's, however far
        // along, goes on with its line where it opens a comment at a tab stop, and so do the
        // words of that comment, whatever columns they line up in.
        const bool in_cells =
            open_ && !blank && cells_follow && (at_tab_stop || tabbed_) && continues_cells(glyph);
        if (!open_ || (parted && !in_cells) || (wide && !bridged && !in_cells) || after_number ||
            after_drop_cap) {
            settle_cells();
            segments_.push_back({"", Box::of_nothing(), glyph.size, group_, glyph.angle});
            speck_boxes_.push_back(Box::of_nothing());
            cells_.reset();
            inks_.push_back({kNoTop, kNoFoot});
            open_ = true;
            inked_ = false;
            uneven_ = false;
            inked_after_first_ = false;
            uneven_after_first_ = false;
            numbered_ = 0;
            reach_ = glyph.end();
            tabbed_ = false;
            text_size_ = 0;
            small_since_ = 0;
            baseline_size_ = 0;
            words_started_ = 0;
            word_spaces_ = 0;
            sizes_.clear();
            acrosses_.clear();
            lone_letter_ = false;
        } else if (in_cells && (parted || wide)) {
            tabbed_ = true;
            if (!is_white_space(last_character(text()))) segments_.back().text += ' ';
        } else if (gap > kWordGap * glyph.size && !is_white_space(last_character(text())) &&
                   !is_white_space(first_character(glyph.text)) &&
                   (wide_cjk_gap || bridged || !joins_cjk(text(), glyph.text))) {
            // The gap between two Chinese or Japanese words is written as a space, yet the words
            // of the segment are counted as where there is none: hanging indents and word spaces
            // are those of text that spaces its words, and the title after a heading's label
            // would make a cell's verse or a title of two lines hang under it.
            cjk_space = joins_cjk(text(), glyph.text);
            segments_.back().text += ' ';
        }
        if (bridged) segments_.back().ruled += gap;
        TextSegment& segment = segments_.back();
        // The one character that the glyph holds, 0 where it holds several or none.
        const char32_t first = first_character(glyph.text);
        const char32_t lone = glyph.text.size() == to_utf8(first).size() ? first : 0;
        if (!blank) lone_letter_ = segment.text.empty() && !speck && is_alphabetic(lone);
        if (!blank && !speck && inked_ && !cjk_space &&
            is_white_space(last_character(segment.text))) {
            // The space after the first word may part a number or a label from its text.
            if (word_spaces_ >= 2) {
                segment.widest_word_space =
                    std::max(segment.widest_word_space, segment.last_word_space);
            }
            segment.last_word_space = glyph.along - segment.box.x1;
            segment.last_word_start = glyph.along;
            ++word_spaces_;
            if (words_started_ < kHangingWords) {
                if (words_started_ == 0) segment.first_word_end = segment.box.x1;
                segment.word_ends[words_started_] = segment.box.x1;
                segment.word_starts[words_started_++] = glyph.along;
            }
        }
        if (!blank && !speck && !inked_) {
            segment.lead = lone;
            segment.lead_end = lone != 0 ? glyph.end() : NAN;
        }
        segment.text += glyph.text;
        reach_ = std::max(reach_, glyph.end());
        if (!blank) {
            // The largest glyph of the text, and of the smaller type that follows it.
            if (text_size_ > 0 && glyph.size <= kScriptSize.high * text_size_) {
                small_since_ = std::max(small_since_, glyph.size);
            } else {
                text_size_ = std::max(text_size_, glyph.size);
                small_since_ = 0;
            }
            if (!speck) add_pitch(segment, glyph);
            if (!speck) add_cell(glyph);
            if (!speck) {
                // The body size is the size counted most, and the text stands on the baseline
                // that holds more than half of the glyphs.
                sizes_.add(glyph.size);
                segment.body_size = sizes_.most();
                acrosses_.add(glyph.across);
                segment.text_baseline = acrosses_.most_holds_half()
                                            ? acrosses_.most()
                                            : std::numeric_limits<double>::quiet_NaN();
            }
            if (!speck && !(glyph.size <= baseline_size_)) {
                segment.baseline = glyph.across;
                baseline_size_ = glyph.size;
            }
            segment.end_size = glyph.size;
            Box& box = speck ? speck_boxes_.back() : segment.box;
            box.include({glyph.along, glyph.across - kAscent * glyph.size});
            box.include({glyph.end(), glyph.across + kDescent * glyph.size});
            if (!speck) {
                Ink& ink = inks_.back();
                ink.top = std::min(ink.top, glyph.ink_top());
                ink.foot = std::max(ink.foot, glyph.ink_foot());
            }
        }
    }

    std::vector<TextSegment> finish() && {
        settle_cells();
        const auto has_ink = [](const TextSegment& segment) {
            return segment.box.x0 <= segment.box.x1;
        };
        std::vector<TextSegment> kept;
        for (std::size_t index = 0; index < segments_.size(); ++index) {
            TextSegment& segment = segments_[index];
            if (has_ink(segment)) {
                segment.reach_above = std::max(0.0, segment.box.y0 - inks_[index].top);
                segment.reach_below = std::max(0.0, inks_[index].foot - segment.box.y1);
            }
            if (has_ink(segment) || is_blank(segment.text)) {
                kept.push_back(std::move(segment));
                continue;
            }
            TextSegment* next = index + 1 < segments_.size() ? &segments_[index + 1] : nullptr;
            if (!kept.empty() && kept.back().group == segment.group && has_ink(kept.back())) {
                kept.back().text += ' ' + segment.text;
            } else if (next && next->group == segment.group && has_ink(*next)) {
                next->text.insert(0, segment.text + ' ');
            } else {
                segment.box = speck_boxes_[index];
                kept.push_back(std::move(segment));
            }
        }
        for (TextSegment& segment : kept) {
            segment.weight = weight_of(segment.text);
            // Figures take one width in most faces.
            if (std::ranges::none_of(CodePoints(segment.text), is_alphabetic)) segment.pitch = 0;
        }
        return kept;
    }

private:
    [[nodiscard]] const std::string& text() const { return segments_.back().text; }

    /// Whether `glyph` advances as each glyph of the open segment does, in a typewriter face,
    /// and starts a whole number of those advances from the last of them: the number of a line
    /// of a listing, in smaller type, takes no cells of its code.
    [[nodiscard]] bool continues_cells(const PdfGlyph& glyph) const {
        const TextSegment& segment = segments_.back();
        const double pitch = segment.pitch;
        // Two signs side by side show the pitch, where figures take one width in most faces.
        if (pitch <= 0 || cells_.signs < 2 || !cells_.paired || glyph.size != cells_.size ||
            std::abs(glyph.advance - pitch) > kPitchTolerance * glyph.size ||
            !kTypewriterCell.contains(pitch / glyph.size, 1)) {
            return false;
        }
        const double from = glyph.along - cells_.last_at;
        const double cells = std::round(from / pitch);
        return std::abs(from - cells * pitch) <= kPitchTolerance * glyph.size;
    }

    /// Keeps the pitch of the open segment while its glyphs with ink all advance alike. The
    /// number of a line of code in smaller type, a space before it, as where a listing numbers
    /// its lines, is no part of the code's face.
    void add_pitch(TextSegment& segment, const PdfGlyph& glyph) {
        bool compared = inked_;
        if (numbered_ >= 0) {
            if (std::ranges::all_of(CodePoints(glyph.text), is_ascii_digit)) {
                numbered_ = std::max(numbered_, glyph.size);
                number_end_ = glyph.end();
            } else {
                if (numbered_ > 0 && numbered_ <= kScriptSize.high * glyph.size &&
                    glyph.along - number_end_ > kWordGap * glyph.size) {
                    uneven_ = false;
                    compared = false;
                    segment.numbered = true;
                }
                numbered_ = -1;
            }
        }
        const auto unlike = [&](bool inked, double pitch) {
            return glyph.invisible || is_cjk(first_character(glyph.text)) ||
                   (inked && std::abs(glyph.advance - pitch) > kPitchTolerance * glyph.size);
        };
        uneven_ = uneven_ || unlike(compared, segment.pitch);
        segment.pitch = uneven_ ? 0 : glyph.advance;
        inked_ = true;
        // The words after the first may be set in another face than it, as a line of code after
        // its number.
        if (words_started_ == 0) return;
        uneven_after_first_ =
            uneven_after_first_ || unlike(inked_after_first_, segment.pitch_after_first);
        segment.pitch_after_first = uneven_after_first_ ? 0 : glyph.advance;
        inked_after_first_ = true;
    }

    /// Measures the open segment's glyphs against the cells of a typewriter face, as
    /// `TextSegment::typewriter` asks: a Chinese or Japanese character keeps its own width.
    void add_cell(const PdfGlyph& glyph) {
        if (glyph.size <= 0) return;
        if (glyph.invisible) cells_.uneven = true;
        // A glyph that Chinese or Japanese text sets a whole square wide after its characters,
        // as the dash "——", the ellipsis "……" or a Greek letter of a Japanese face, is the
        // characters' own, not a cell of the face, which is about half as wide.
        const char32_t first = first_character(glyph.text);
        const bool square =
            cells_.wide && std::abs(glyph.advance - glyph.size) <= kPitchTolerance * glyph.size;
        const bool wide = layout::is_wide(first) || square;
        const bool spaced = cells_.inked && glyph.along - cells_.end > kWordGap * glyph.size;
        if (spaced) {
            const bool beside_wide = wide || cells_.after_wide;
            (beside_wide ? cells_.wide_spaces : cells_.spaces).push_back(glyph.along - cells_.end);
        }
        // Two signs in cells side by side show the face's pitch, as a bullet and a dash apart
        // among Chinese characters do not.
        cells_.paired = cells_.paired || (cells_.inked && !spaced && !wide && !cells_.after_wide);
        // A Chinese or Japanese letter set flush against a sign, as code sets it, shows the
        // face's cells too, where no glue that text sets between two scripts comes between any
        // such character and a sign.
        if (cells_.inked && !spaced && wide != cells_.after_wide) {
            const bool flush = std::abs(glyph.along - cells_.end) <= kPitchTolerance * glyph.size;
            const bool letter =
                wide ? is_cjk_letter(first_character(glyph.text)) : cells_.after_letter;
            cells_.flush = cells_.flush || (flush && letter);
            cells_.glued = cells_.glued || !flush;
        }
        if (wide && cells_.after_wide && !spaced)
            cells_.wide_steps.push_back(glyph.along - cells_.wide_at);
        if (wide) cells_.wide_at = glyph.along;
        cells_.after_letter = wide && is_cjk_letter(first_character(glyph.text));
        if (wide) cells_.square = glyph.advance;
        cells_.inked = true;
        cells_.end = glyph.end();
        cells_.after_wide = wide;
        if (wide) {
            cells_.wide = true;
            return;
        }
        cells_.last_at = glyph.along;
        const double share = glyph.advance / glyph.size;
        if (cells_.size == 0) {
            cells_.share = share;
        } else if (std::abs(share - cells_.share) > kPitchTolerance) {
            cells_.uneven = true;
        }
        if (cells_.size > 0 && glyph.size != cells_.size) cells_.sized = true;
        cells_.size = std::max(cells_.size, glyph.size);
        // Figures take one width in most faces.
        cells_.signs += !std::ranges::all_of(CodePoints(glyph.text), is_ascii_digit);
    }

    /// Decides `TextSegment::typewriter` of the open segment.
    void settle_cells() {
        if (!open_ || segments_.empty()) return;
        TextSegment& segment = segments_.back();
        const double cell = cells_.share * cells_.size;
        const auto whole_cells = [&](double space) {
            const double cells = std::round(space / cell);
            return cells >= 1 && std::abs(space - cells * cell) <= kPitchTolerance * cells_.size;
        };
        // Among Chinese or Japanese characters, spaces of whole cells between a character and a
        // sign are the typewriter's own, not the glue that text sets between two scripts, which
        // may come near a cell where it is stretched, but not at every such space of a line.
        // Between two signs, the space may be the text face's own, as a manual sets around the
        // "=" of a key's syntax, or follow a number or a sign set in another size of the face.
        // A face whose signs take half a character's width is the character's own, which text
        // sets flush against its letters.
        // A listing may also give each character two cells and set it in their middle, as a
        // character narrower than two cells: the space beside it then holds whole cells and
        // the half of what the character leaves of its two, and characters side by side stand
        // two cells apart, where text sets them as wide as they are.
        const bool own_face = std::abs(cells_.square - 2 * cell) <= kPitchTolerance * cells_.size;
        const double centring = (2 * cell - cells_.square) / 2;
        const bool centred = centring > kPitchTolerance * cells_.size && centring < cell / 2 &&
                             !cells_.wide_steps.empty() &&
                             std::ranges::all_of(cells_.wide_steps, [&](double step) {
                                 return std::abs(step - 2 * cell) <= kPitchTolerance * cells_.size;
                             });
        const auto cells_beside_character = [&](double space) {
            return whole_cells(space) || (centred && whole_cells(space - centring));
        };
        const bool flush = cells_.flush && !cells_.glued && !own_face;
        const bool spaced =
            cells_.wide ? (!cells_.wide_spaces.empty() || flush) &&
                              std::ranges::all_of(cells_.wide_spaces, cells_beside_character)
                        : cells_.sized && !cells_.spaces.empty();
        segment.tabbed = tabbed_;
        segment.typewriter = segment.pitch == 0 && !cells_.uneven && cells_.signs >= 2 &&
                             cells_.paired && kTypewriterCell.contains(cells_.share, 1) && spaced;
    }

    /// Where the ink of a segment's glyphs reaches across its line, specks aside.
    struct Ink {
        double top;
        double foot;
    };
    static constexpr double kNoTop = std::numeric_limits<double>::infinity();
    static constexpr double kNoFoot = -std::numeric_limits<double>::infinity();

    std::vector<TextSegment> segments_;
    /// Of the specks of each segment.
    std::vector<Box> speck_boxes_;
    std::vector<Ink> inks_;
    std::size_t group_ = 0;
    bool open_ = false;
    /// Whether the open segment has a glyph with ink, and one that advances unlike the others.
    bool inked_ = false;
    bool uneven_ = false;
    /// The same of its glyphs after its first word.
    bool inked_after_first_ = false;
    bool uneven_after_first_ = false;
    /// The size of the figures that open the segment, 0 where none has come yet, and below 0
    /// once another glyph with ink has; and where they end, before the space after a number.
    double numbered_ = 0;
    double number_end_ = 0;
    /// Sorted by their tops.
    std::vector<Box> bars_;
    /// Where the last glyph of the open segment ends, white space included.
    double reach_ = 0;
    /// Whether the open segment goes on in its cells beyond a column's gap.
    bool tabbed_ = false;
    /// Of the open segment's largest glyph, and of the largest in the smaller type that has
    /// followed it, if any.
    double text_size_ = 0;
    double small_since_ = 0;
    /// The size of the glyph whose place across the line the open segment keeps as its
    /// baseline.
    double baseline_size_ = 0;
    /// Whether the open segment holds one letter alone, as a drop cap.
    bool lone_letter_ = false;
    /// How many of its `word_starts` the open segment has, and how many words after its first.
    std::size_t words_started_ = 0;
    std::size_t word_spaces_ = 0;
    /// The sizes and the baselines of the open segment's glyphs with ink.
    Tally sizes_;
    Tally acrosses_;
    /// What `add_cell` has measured of the open segment: the share of its size that its first
    /// glyph outside Chinese and Japanese advances, whether another advances unlike it or is
    /// not painted, how many are no figures, the largest size among them and whether they differ,
    /// whether a Chinese or Japanese character stands among them, the spaces between its
    /// words, between two signs and beside such a character, and where its last glyph with ink
    /// ends.
    struct Cells {
        double share = 0;
        bool uneven = false;
        std::size_t signs = 0;
        double size = 0;
        bool sized = false;
        bool wide = false;
        std::vector<double> spaces;
        std::vector<double> wide_spaces;
        bool inked = false;
        double end = 0;
        /// Whether the last glyph with ink is a Chinese or Japanese character, and whether two
        /// signs stand side by side without a space.
        bool after_wide = false;
        bool paired = false;
        /// Whether the last glyph with ink is a letter of theirs, and how far the last of
        /// their characters advances; whether such a letter stands flush against a sign, and
        /// whether such a character stands off a sign by less than a space.
        bool after_letter = false;
        double square = 0;
        bool flush = false;
        bool glued = false;
        /// Where the last Chinese or Japanese character starts, and how far each such character
        /// stands from the one before it where no space parts them.
        double wide_at = 0;
        std::vector<double> wide_steps;
        /// Where the last glyph outside Chinese and Japanese starts.
        double last_at = 0;

        /// Forgets what was measured, keeping the room of the spaces.
        void reset() {
            std::vector<double> kept_spaces = std::move(spaces);
            std::vector<double> kept_wide_spaces = std::move(wide_spaces);
            std::vector<double> kept_wide_steps = std::move(wide_steps);
            *this = {};
            spaces = std::move(kept_spaces);
            wide_spaces = std::move(kept_wide_spaces);
            wide_steps = std::move(kept_wide_steps);
            spaces.clear();
            wide_spaces.clear();
            wide_steps.clear();
        }
    };
    Cells cells_;
};

/// Lets the ink of each segment reach as far as that of the glyphs reading as no text that stand
/// in its line: of the segments whose run along the line a mark lies in, or a space beside, the
/// one that shares most of its height. A mark taller than a few lines of that size, as an
/// ornament behind the text, is no piece of a line.
void lend_ink_of_marks(std::vector<TextSegment>& segments, std::span<const InkMark> marks) {
    if (marks.empty()) return;
    std::vector<std::size_t> by_top;
    double tallest = 0;
    for (std::size_t index = 0; index < segments.size(); ++index) {
        const Box& box = segments[index].box;
        if (!box.has_area()) continue;
        by_top.push_back(index);
        tallest = std::max(tallest, box.y1 - box.y0);
    }
    std::ranges::sort(by_top, {}, [&](std::size_t index) { return segments[index].box.y0; });
    for (const InkMark& mark : marks) {
        const Box& ink = mark.ink;
        auto at = std::ranges::lower_bound(by_top, ink.y0 - tallest, {}, [&](std::size_t index) {
            return segments[index].box.y0;
        });
        TextSegment* holder = nullptr;
        double most = 0;
        for (; at != by_top.end() && segments[*at].box.y0 < ink.y1; ++at) {
            TextSegment& segment = segments[*at];
            const Box& box = segment.box;
            const double beside = kWordGap * segment.size;
            if (segment.angle != mark.angle || ink.x1 <= box.x0 - beside ||
                ink.x0 >= box.x1 + beside) {
                continue;
            }
            const double shared = std::min(ink.y1, box.y1) - std::max(ink.y0, box.y0);
            if (shared > most) {
                most = shared;
                holder = &segment;
            }
        }
        if (!holder || ink.y1 - ink.y0 > kMaxMarkHeight * holder->size) continue;
        holder->reach_above = std::max(holder->reach_above, holder->box.y0 - ink.y0);
        holder->reach_below = std::max(holder->reach_below, ink.y1 - holder->box.y1);
    }
}

/// For each glyph of a baseline, whether the rest of the baseline from it advances as it does,
/// as the cells of a typewriter face, Chinese and Japanese characters and white space aside:
/// the comment of a listing at a tab stop, where a description beside a name in the margin goes
/// on in the face of its text.
std::vector<bool> set_in_cells_from(std::span<const PdfGlyph> group, const Marks& marks) {
    std::vector<bool> in_cells(group.size(), false);
    double least = std::numeric_limits<double>::infinity();
    double most = -std::numeric_limits<double>::infinity();
    for (std::size_t index = group.size(); index-- > 0;) {
        const PdfGlyph& glyph = group[index];
        if (marks[index].blank || marks[index].speck ||
            layout::is_wide(first_character(glyph.text)))
            continue;
        least = std::min(least, glyph.advance);
        most = std::max(most, glyph.advance);
        in_cells[index] = most - least <= kPitchTolerance * glyph.size;
    }
    return in_cells;
}

/// Whether the glyph at `at`, with the one after it, opens a comment of a listing with its mark.
bool opens_comment(const Group& group, std::size_t at) {
    return !group[at].text.empty() &&
           layout::starts_comment(group[at].text +
                                  (at + 1 < group.size() ? group[at + 1].text : std::string()));
}

/// Whether the glyphs of the rows around `row` that stand in a column at `glyph`, in its face,
/// show a tab stop there: the nearest of their code stops a few cells before it, as the longest
/// line of a listing does before its comments, where a second box set beside the first stands
/// off by its own margin. A line set a little off the cells of the others, as an indent of its
/// own sets it, stops there as well.
/// Where the row holds no comment before the stop, the next of those rows up or down holds one
/// there too, where the lines of a second column of text typed beside the first start with
/// words on both sides, whatever sign one of them opens with.
bool stops_at_tab(const std::vector<Group>& groups, const std::vector<Marks>& marks,
                  std::size_t row, const PdfGlyph& glyph) {
    const double pitch = glyph.advance;
    const double tolerance = kPitchTolerance * glyph.size;
    const auto in_face = [&](const PdfGlyph& other) {
        return other.size == glyph.size && other.angle == glyph.angle &&
               std::abs(other.advance - pitch) <= tolerance;
    };
    // Where a row's code ends before the column, and where the first comment of the row opens.
    struct InColumn {
        double code_end = -std::numeric_limits<double>::infinity();
        double comment_at = std::numeric_limits<double>::infinity();
    };
    // What a row holds before the column and at it, or nothing where no glyph of the row starts
    // the column.
    const auto in_column_of = [&](std::size_t index) -> std::optional<InColumn> {
        const Group& group = groups[index];
        bool in_column = false;
        InColumn row_at;
        double reach = -std::numeric_limits<double>::infinity();
        for (std::size_t at = 0; at < group.size(); ++at) {
            const PdfGlyph& other = group[at];
            if (marks[index][at].blank || marks[index][at].speck) continue;
            // A word that runs on across the column, or text of another face before it, shows
            // no stop there.
            if (other.along < glyph.along - tolerance && other.end() > glyph.along - tolerance)
                return std::nullopt;
            const bool starts_word = other.along - reach > kWordGap * other.size;
            reach = std::max(reach, other.end());
            if (!in_face(other)) continue;
            if (std::abs(other.along - glyph.along) <= tolerance) in_column = true;
            if (starts_word && std::isinf(row_at.comment_at) && opens_comment(group, at))
                row_at.comment_at = other.along;
            if (other.along < glyph.along && other.end() <= glyph.along + tolerance)
                row_at.code_end = std::max(row_at.code_end, other.end());
        }
        if (!in_column) return std::nullopt;
        return row_at;
    };
    const InColumn at_row = *in_column_of(row);
    double nearest = at_row.code_end;
    // How many of the next rows of the column, up and down, hold no comment there.
    std::size_t words_beside = 0;
    const double reach = kMaxRowsApart * glyph.size;
    // The rows of the column, up and down from this one, as far as no more than a blank line
    // parts one from the next, and no further than a long listing's page.
    for (const bool up : {true, false}) {
        double last = glyph.across;
        std::size_t walked = 0;
        bool next = true;
        for (std::size_t index = row;
             (up ? index > 0 : index + 1 < groups.size()) && walked++ < kMaxTabRows;) {
            index = up ? index - 1 : index + 1;
            if (groups[index].empty()) continue;
            const double across = groups[index].front().across;
            if (std::abs(across - last) > reach) break;
            if (const std::optional<InColumn> row_at = in_column_of(index)) {
                nearest = std::max(nearest, row_at->code_end);
                if (next) words_beside += row_at->comment_at > glyph.along + tolerance ? 1 : 0;
                next = false;
                last = across;
            }
        }
    }
    const double cells = (glyph.along - nearest) / pitch;
    const double whole = std::round(cells);
    // Words at the stop on both sides of a line that opens no comment before it: a column of
    // text.
    const bool typed_column = at_row.comment_at >= glyph.along - tolerance && words_beside == 2;
    return !typed_column && whole >= 1 && whole <= kMaxTabCells;
}

}  // namespace

std::vector<TextSegment> build_segments(std::span<const PdfGlyph> drawn,
                                        std::span<const InkMark> textless,
                                        std::span<const Box> bars, std::span<const Box> posts,
                                        std::span<const Box> fills) {
    std::optional<std::vector<PdfGlyph>> sized = size_marks_of_no_width(drawn);
    if (auto lent = size_runs_of_no_size(sized ? std::span<const PdfGlyph>(*sized) : drawn))
        sized = std::move(lent);
    const std::span<const PdfGlyph> glyphs = sized ? std::span<const PdfGlyph>(*sized) : drawn;
    const std::optional<std::vector<PdfGlyph>> turned = share_directions(glyphs);
    std::vector<Group> groups =
        attach_scripts(group_by_baseline(turned ? std::span<const PdfGlyph>(*turned) : glyphs));
    std::vector<Marks> marks;
    for (const Group& group : groups)
        marks.push_back(marks_of(group));
    // The columns are found among the baselines as they stand before pieces of formulas join
    // their lines: one that lends all its glyphs still keeps the lines around it apart.
    const std::vector<std::vector<double>> gutters = gutter_ends(groups, marks);
    groups = join_pieces_to_lines(std::move(groups));
    join_raised_accents(groups);
    follow_runs_with_long_marks(groups);
    join_accents_to_letters(groups);
    join_dots_under_letters(groups);
    std::vector<std::vector<bool>> run_starts;
    for (std::size_t index = 0; index < groups.size(); ++index) {
        run_starts.push_back(part_runs_reaching_into_each_other(groups[index]));
        marks[index] = marks_of(groups[index]);
    }
    SegmentWriter writer(bars);
    for (std::size_t index = 0; index < groups.size(); ++index) {
        writer.start_group(index);
        auto next_gutter = gutters[index].begin();
        const std::size_t near_from = index - std::min(index, kBaselineReach);
        const std::span<const Group> near = std::span<const Group>(groups).subspan(
            near_from, std::min(groups.size(), index + kBaselineReach + 1) - near_from);
        const std::vector<bool> wide_cjk =
            wide_gaps_between_cjk(groups[index], marks[index], gutters[index], textless, near);
        // A word in the cells of its line that a gutter or a column's gap parts from the words
        // before it goes on with them only as a comment at a tab stop: the cells of a table and
        // the lines of a column beside another are set in them too.
        const std::vector<bool> in_cells = set_in_cells_from(groups[index], marks[index]);
        std::vector<bool> tab_stops(groups[index].size(), false);
        double reach = -std::numeric_limits<double>::infinity();
        for (std::size_t glyph = 0; glyph < groups[index].size(); ++glyph) {
            const PdfGlyph& placed = groups[index][glyph];
            if (marks[index][glyph].blank) continue;
            if (in_cells[glyph] && std::isfinite(reach) &&
                placed.along - reach > kWordGap * placed.size) {
                tab_stops[glyph] = opens_comment(groups[index], glyph) &&
                                   stops_at_tab(groups, marks, index, placed);
            }
            reach = std::max(reach, placed.end());
        }
        for (std::size_t glyph = 0; glyph < groups[index].size(); ++glyph) {
            const PdfGlyph& placed = groups[index][glyph];
            const auto [blank, speck] = marks[index][glyph];
            const bool parted =
                next_gutter != gutters[index].end() && !blank && placed.along >= *next_gutter;
            if (parted) ++next_gutter;
            writer.add(placed, parted || run_starts[index][glyph], speck, blank, wide_cjk[glyph],
                       in_cells[glyph], tab_stops[glyph]);
        }
    }
    std::vector<TextSegment> segments = std::move(writer).finish();
    lend_ink_of_marks(segments, textless);
    mark_underlines(segments, bars);
    lend_reach_of_frames(segments, bars, posts, fills);
    return segments;
}

std::int32_t turn_from(std::int32_t from, std::int32_t to) {
    constexpr std::int32_t kTenthsPerTurn = 3600;
    const std::int32_t turn = ((to - from) % kTenthsPerTurn + kTenthsPerTurn) % kTenthsPerTurn;
    return turn > kTenthsPerTurn / 2 ? turn - kTenthsPerTurn : turn;
}

bool is_unspaced_cjk(char32_t c) {
    return is_cjk(c) && !is_hangul(c);
}

bool is_cjk_letter(char32_t c) {
    return is_unspaced_cjk(c) && is_alphabetic(c);
}

bool joins_cjk(std::string_view before, std::string_view after) {
    // The full-width forms of marks and letters, as "，" and "：", are set as Chinese is.
    const auto unspaced = [](char32_t c) {
        return is_unspaced_cjk(c) || (c >= 0xFF01 && c <= 0xFF60);
    };
    return unspaced(last_character(before)) && unspaced(first_character(after));
}

}  // namespace talvine::pdf
