#include "pdf/text/segments_steps.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <numeric>
#include <optional>
#include <ranges>
#include <span>
#include <tuple>
#include <utility>

#include "base/unicode.hpp"
#include "base/vectors.hpp"
#include "core/document/prose.hpp"
#include "pdf/reader/device.hpp"
#include "pdf/reader/glyphs.hpp"
#include "pdf/text/segments.hpp"

namespace talvine::pdf::segment_steps {
namespace {

/// The glyphs at the start that are close together and of about one size.
std::span<const PdfGlyph> leading_run(std::span<const PdfGlyph> glyphs) {
    const double size = glyphs.front().size;
    std::size_t length = 1;
    while (length < glyphs.size() &&
           glyphs[length].along - glyphs[length - 1].end() <= kMaxGapInScript * size &&
           std::abs(glyphs[length].size - size) <= kSizeToleranceInScript * size) {
        ++length;
    }
    return glyphs.first(length);
}

/// Whether a glyph's text is Chinese or Japanese, full-width forms and marks included.
bool is_chinese_or_japanese(std::string_view text) {
    const char32_t c = last_character(text);
    return is_unspaced_cjk(c) || (c >= 0xFF01 && c <= 0xFF60);
}

/// Whether glyphs of `size` on a baseline at `across` reach into the ink of `sign`, or come within
/// `margin` of it: the limits of a large operator stand over and under its ink, which may reach
/// far beyond the room of its size.
bool reaches_ink_of(const PdfGlyph& sign, double across, double size, double margin = 0) {
    return across - kAscent * size < sign.ink_foot() + margin &&
           across + kDescent * size > sign.ink_top() - margin;
}

/// How badly `script` fits as a script of `base`, `gap` apart along the line; nothing when it
/// cannot be one. A script of a large operator may stand as far off its baseline as the
/// operator's ink reaches, as those of a tall integral do.
std::optional<double> script_score(const PdfGlyph& base, const PdfGlyph& script, double gap) {
    const double shift = std::abs(script.across - base.across);
    const bool within_sign = shift >= kBaseShift.low * base.size && is_large_operator(base.text) &&
                             reaches_ink_of(base, script.across, script.size);
    if (base.angle != script.angle || !(kBaseShift.contains(shift, base.size) || within_sign) ||
        !(is_chinese_or_japanese(base.text) ? kScriptSizeAfterCjk : kScriptSize)
             .contains(script.size, base.size) ||
        !kScriptGap.contains(gap, base.size) || is_blank(base.text)) {
        return std::nullopt;
    }
    return kShiftWeight * shift + std::abs(gap);
}

struct Base {
    const PdfGlyph* glyph;
    std::size_t group;
    double score;
};

/// Whether a run as a script after `base` would land in the middle of a word, as the raised
/// figure of a fraction would in the line above it: where the glyph after the base on its line,
/// `next`, starts under or over the run, and both are of a word.
bool splits_word(const PdfGlyph& base, const PdfGlyph& next, std::span<const PdfGlyph> run) {
    return next.along < run.back().end() - kMaxScriptOverlap * next.size &&
           is_alphanumeric(last_character(base.text)) &&
           is_alphanumeric(first_character(next.text));
}

/// The baselines of a page as scripts look for their bases, with the size of the largest glyph of
/// each: a script is smaller than its base, so most runs of text have none to look for. Where
/// the page's lines of each direction start, at the least place along them that several start
/// at: what lies wholly before it stands in the margin.
struct ScriptLines {
    const std::vector<Group>& groups;
    std::vector<double> largest;
    std::vector<std::pair<std::int32_t, double>> measure_starts;
    /// Whether each baseline holds a large operator hung into it, its ink reaching up over it.
    std::vector<bool> holds_hung_sign;

    /// Whether baseline `index` has a glyph that `script` may be a script of, by size.
    [[nodiscard]] bool may_hold_base_of(std::size_t index, const PdfGlyph& script) const {
        return script.size <= kScriptSizeAfterCjk.high * largest[index];
    }
};

/// Calls `visit` with the index of each baseline near `own_group` that may hold the base of
/// `script`, the baseline, and the first of its glyphs after the script's start. Below the
/// nearest, a few more are looked at where they hold a large operator hung into them, past
/// baselines that hold nothing larger than the script: a display's numerator and the raised
/// scripts of its line stand between an integral's upper script and the line it hangs in.
template <typename Visit>
void visit_nearby(const ScriptLines& lines, std::size_t own_group, const PdfGlyph& script,
                  Visit visit) {
    const std::size_t size = lines.groups.size();
    const std::size_t end = std::min(own_group + kBaselineReach + 1, size);
    const std::size_t start = own_group - std::min(own_group, kBaselineReach);
    std::size_t below = 0;
    for (std::size_t index = start; index < end; ++index) {
        if (index == own_group || !lines.may_hold_base_of(index, script)) continue;
        if (index > own_group) ++below;
        const Group& group = lines.groups[index];
        visit(index, group, std::ranges::upper_bound(group, script.along, {}, &PdfGlyph::along));
    }
    for (std::size_t index = end;
         below < kBaselineReach && index < std::min(own_group + kMaxBaselinesInSign + 1, size);
         ++index) {
        if (!lines.may_hold_base_of(index, script)) continue;
        ++below;
        const Group& group = lines.groups[index];
        if (lines.holds_hung_sign[index])
            visit(index, group,
                  std::ranges::upper_bound(group, script.along, {}, &PdfGlyph::along));
    }
}

/// Whether a baseline near `own_group` has a glyph that `script` may be a script of, by size.
bool may_have_base(const ScriptLines& lines, std::size_t own_group, const PdfGlyph& script) {
    bool found = false;
    visit_nearby(lines, own_group, script, [&](auto&&...) { found = true; });
    return found;
}

/// The base of a run of glyphs, among the glyphs just before it on nearby baselines.
std::optional<Base> find_base(const ScriptLines& lines, std::size_t own_group,
                              std::span<const PdfGlyph> run) {
    const PdfGlyph& script = run.front();
    std::optional<Base> best;
    visit_nearby(lines, own_group, script,
                 [&](std::size_t index, const Group& group, Group::const_iterator after) {
                     for (auto glyph = after - std::min(after - group.begin(), kGlyphReach);
                          glyph != after; ++glyph) {
                         const double gap = script.along - glyph->end();
                         // A run in nearly the size of a Chinese line past its end, further
                         // off than the letters of a word are, is a note in the margin beside
                         // it.
                         if (std::next(glyph) == group.end() &&
                             script.size > kScriptSize.high * glyph->size &&
                             gap > kWordGap * glyph->size) {
                             continue;
                         }
                         const auto score = script_score(*glyph, script, gap);
                         if (!score || (best && *score >= best->score) ||
                             (std::next(glyph) != group.end() &&
                              splits_word(*glyph, *std::next(glyph), run))) {
                             continue;
                         }
                         best = Base{&*glyph, index, *score};
                     }
                 });
    return best;
}

/// The base of `run` where a glyph of its own baseline, `group` at `index`, stands just before it
/// and the run fits it better than `found`, a base on another baseline: a run that shares its
/// line, set a little off it after a glyph of it, belongs to that glyph, as a subscript after a
/// capital does and not to the hat raised over the capital. A glyph that `lent` marks as leaving
/// for another baseline, as a script whose own script follows it, is none, nor is an accent over
/// `found`: a superscript after a letter with a hat may share the hat's raised baseline, and
/// belongs to the letter.
Base own_or_found(const Group& group, std::size_t index, const std::vector<bool>& lent,
                  std::span<const PdfGlyph> run, const Base& found) {
    const auto at = static_cast<std::size_t>(run.data() - group.data());
    if (at == 0 || (at - 1 < lent.size() && lent[at - 1])) return found;
    const PdfGlyph& before = group[at - 1];
    if (is_accent_of(before, *found.glyph)) return found;
    const auto score = script_score(before, run.front(), run.front().along - before.end());
    return score && *score < found.score ? Base{&before, index, *score} : found;
}

/// Whether a run of `group` may lead the text after it, as a mark does: one short word that
/// starts its line. A line of a column in smaller type beside a heading is none, and a script of
/// text on its own baseline, as the index of a limit under a sum, stays there.
bool may_lead(const Group& group, std::span<const PdfGlyph> run) {
    const double size = run.front().size;
    for (std::size_t index = 1; index < run.size(); ++index) {
        if (run[index].along - run[index - 1].end() > kWordGap * size) return false;
    }
    const PdfGlyph* first = run.data();
    return run.back().end() - first->along <= kMinTextBeforeGutter * size &&
           std::ranges::none_of(run, [](const PdfGlyph& glyph) { return is_blank(glyph.text); }) &&
           (first == group.data() || first->along - (first - 1)->end() > kColumnGap * size);
}

/// Where the lines of each direction among `groups` start: the least place along them at which
/// the first glyphs of as many baselines as a column holds stand together, within a rounding of
/// their size.
std::vector<std::pair<std::int32_t, double>> measure_starts(const std::vector<Group>& groups) {
    std::vector<std::tuple<std::int32_t, double, double>> starts;
    for (const Group& group : groups) {
        const auto first = std::ranges::find_if_not(
            group, [](const PdfGlyph& glyph) { return is_blank(glyph.text); });
        if (first != group.end()) starts.emplace_back(first->angle, first->along, first->size);
    }
    std::ranges::sort(starts);
    std::vector<std::pair<std::int32_t, double>> found;
    for (std::size_t index = 0; index < starts.size(); ++index) {
        const auto [angle, along, size] = starts[index];
        if (!found.empty() && found.back().first == angle) continue;
        std::size_t shared = 1;
        for (std::size_t next = index + 1; next < starts.size() && shared < kMinColumnLines &&
                                           std::get<0>(starts[next]) == angle &&
                                           std::get<1>(starts[next]) - along <= kOneSize * size;
             ++next) {
            ++shared;
        }
        if (shared >= kMinColumnLines) found.emplace_back(angle, along);
    }
    return found;
}

/// Whether `run`, a run of `own_group` that would lead `next`, is the second line of a name in
/// the margin: it stands wholly before where the page's lines start, further from `next` than a
/// space between words, and under the name's first line, in the name's own size, which the margin
/// sets on the baseline of a line of the text, so that the lines of the name fall between those
/// of the text. The mark of a note hung out in the margin stands over its note alone, or under
/// margin text of another size.
bool in_margin(const ScriptLines& lines, std::size_t own_group, std::span<const PdfGlyph> run,
               const PdfGlyph& next) {
    const auto start = std::ranges::find(lines.measure_starts, run.front().angle,
                                         &std::pair<std::int32_t, double>::first);
    if (start == lines.measure_starts.end() || own_group == 0 || run.back().end() > start->second ||
        next.along - run.back().end() <= kWordGap * next.size) {
        return false;
    }
    const Group& above = lines.groups[own_group - 1];
    const auto over_run = [&](const PdfGlyph& glyph) {
        return !is_blank(glyph.text) && glyph.end() <= start->second &&
               glyph.along < run.back().end() && glyph.end() > run.front().along &&
               std::abs(glyph.size - run.front().size) <= kOneSize * run.front().size;
    };
    if (above.front().angle != run.front().angle || above.back().end() <= start->second)
        return false;
    // Only the glyphs that start along the run, and the one just before them, can stand over it,
    // so that a baseline is not walked again for each run of the line under it.
    auto first = std::ranges::upper_bound(above, run.front().along, {}, &PdfGlyph::along);
    if (first != above.begin()) --first;
    const auto last = std::ranges::lower_bound(above, run.back().end(), {}, &PdfGlyph::along);
    return std::any_of(first, std::max(first, last), over_run);
}

/// The text that a run of `own_group` with no base stands just before, as the number that starts
/// a footnote or an affiliation does: the first glyph after the run on a nearby baseline, unless
/// text of that baseline runs on under the run, as a word does over the raised figure of a
/// fraction. `run` lies in its group.
std::optional<Base> find_follower(const ScriptLines& lines, std::size_t own_group,
                                  std::span<const PdfGlyph> run) {
    const PdfGlyph& script = run.front();
    if (!may_have_base(lines, own_group, script) || !may_lead(lines.groups[own_group], run))
        return std::nullopt;
    std::optional<Base> best;
    visit_nearby(
        lines, own_group, script,
        [&](std::size_t index, const Group& group, Group::const_iterator after) {
            const auto next = std::find_if_not(
                after, group.end(), [](const PdfGlyph& glyph) { return is_blank(glyph.text); });
            if (next == group.end() ||
                (after != group.begin() &&
                 std::prev(after)->end() > script.along + kMaxScriptOverlap * next->size) ||
                in_margin(lines, own_group, run, *next)) {
                return;
            }
            const auto score = script_score(*next, script, next->along - run.back().end());
            if (score && (!best || *score < best->score)) best = Base{&*next, index, *score};
        });
    return best;
}

bool is_script_of(const PdfGlyph& base, const PdfGlyph& glyph) {
    return std::abs(glyph.across - base.across) >= kMinScriptShift * base.size;
}

/// Where a run that leads `text` starts as a script of it: at the run's end, just before the
/// text, so that the gap before the run parts its line as it did while the run stood apart.
double leading_script_start(const PdfGlyph& text, std::span<const PdfGlyph> run) {
    return std::min(run.back().end(),
                    std::nextafter(text.along, -std::numeric_limits<double>::infinity()));
}

/// How far up a script of `base`, a glyph of `line`, stands over it rather than under it: its
/// baseline, or, for a large operator alone on its baseline, the middle of its ink. A sum of
/// TeX's fonts set apart hangs from its origin, so that both the scripts at its corners stand
/// under that; its ink, which reaches far under the origin, starts there.
double script_over(const Group& line, const PdfGlyph& base) {
    if (!is_large_operator(base.text) || std::ranges::any_of(line, [&](const PdfGlyph& glyph) {
            return &glyph != &base && !is_blank(glyph.text) &&
                   glyph.size > kScriptSize.high * base.size;
        })) {
        return base.across;
    }
    const bool hangs = base.reach_up <= 0 && base.ink_foot() - base.across > base.size / 2;
    return ((hangs ? base.across : base.ink_top()) + base.ink_foot()) / 2;
}

/// A run as one glyph on the baseline of `base`, from `along` to the run's end, whose ink reaches
/// as far as the run's did. Its braces and the mark before them are the import's notation; what
/// it holds is the document's, written as it stands.
PdfGlyph as_script(const PdfGlyph& base, std::span<const PdfGlyph> run, double along, double over) {
    PdfGlyph script = base;
    script.text = document::as_notation(run.front().across < over ? "^{" : "_{");
    for (const PdfGlyph& glyph : run) {
        script.text += glyph.text;
        if (!is_blank(glyph.text)) script.reach_over(glyph.ink_top(), glyph.ink_foot());
    }
    script.text += document::as_notation("}");
    script.along = along;
    script.advance = std::max(0.0, run.back().end() - along);
    return script;
}

/// A run as a limit of `sign` (`as_script`) that ends where the sign does: the text after the
/// sign may start over the ends of a limit wider than it.
PdfGlyph as_limit(const PdfGlyph& sign, std::span<const PdfGlyph> run, double along, double over) {
    PdfGlyph limit = as_script(sign, run, along, over);
    limit.advance = std::min(limit.advance, std::max(0.0, sign.end() - along));
    return limit;
}

/// Where a script of `base`, a glyph of `line`, goes along it: just before the end of its base,
/// where the next character starts, and before a glyph of the line that starts there or is
/// kerned a little under it, as a bracket set close after a sum. A piece of a long arrow that
/// overlaps the base further goes before it.
double script_place(const Group& line, const PdfGlyph& base) {
    constexpr double kDown = -std::numeric_limits<double>::infinity();
    double along = std::nextafter(base.end(), kDown);
    const auto next = std::ranges::upper_bound(line, base.along, {}, &PdfGlyph::along);
    if (next != line.end() && next->along <= along &&
        next->along >= base.end() - kMaxKern * base.size) {
        along = std::nextafter(next->along, kDown);
    }
    return std::max(along, base.along);
}

/// Marks the glyphs from `first` to `end` of a baseline of `size` glyphs in `marks`, which holds
/// nothing until one of its glyphs is marked.
void mark(std::vector<bool>& marks, std::size_t size, std::size_t first, std::size_t end) {
    marks.resize(size);
    std::fill(marks.begin() + static_cast<std::ptrdiff_t>(first),
              marks.begin() + static_cast<std::ptrdiff_t>(end), true);
}

/// Takes the glyphs that `lent` marks off their baselines and puts each of `moved` on the
/// baseline it names, in its place along it.
void move_glyphs(std::vector<Group>& groups, const std::vector<std::vector<bool>>& lent,
                 std::vector<std::pair<std::size_t, PdfGlyph>> moved) {
    for (std::size_t index = 0; index < groups.size(); ++index)
        erase_marked(groups[index], lent[index]);
    for (auto& [index, glyph] : moved)
        groups[index].push_back(std::move(glyph));
    for (Group& group : groups)
        sort_along(group);
}

/// The runs of `group` that a column's gap parts from the rest of it on both sides and that are
/// short enough to be a piece of a formula.
std::vector<Piece> pieces_of(const Group& group) {
    std::vector<Piece> pieces;
    for (const Piece& piece : runs_apart(group)) {
        const auto run = std::span(group).subspan(piece.first, piece.end - piece.first);
        const auto inked =
            std::ranges::count_if(run, [](const PdfGlyph& glyph) { return !is_blank(glyph.text); });
        const double size = std::ranges::max(run, {}, &PdfGlyph::size).size;
        const double length = std::ranges::max(run, {}, &PdfGlyph::end).end() - run.front().along;
        if (inked > 0 && static_cast<std::size_t>(inked) <= kMaxPieceGlyphs &&
            length <= kMaxPieceLength * size) {
            pieces.push_back(piece);
        }
    }
    return pieces;
}

/// Whether the glyph at `index` of `line` is of the line's own text: it has ink and is no piece
/// of it, under `in_piece`.
bool is_text_of(const Group& line, const std::vector<bool>& in_piece, std::size_t index) {
    return !is_blank(line[index].text) && (in_piece.empty() || !in_piece[index]);
}

/// The first glyph of `line`'s own text, under `in_piece`, that starts at `along` or after it;
/// nothing where there is none.
const PdfGlyph* first_text_from(const Group& line, const std::vector<bool>& in_piece,
                                double along) {
    const auto from = std::ranges::lower_bound(line, along, {}, &PdfGlyph::along);
    for (auto index = static_cast<std::size_t>(from - line.begin()); index < line.size(); ++index) {
        if (is_text_of(line, in_piece, index)) return &line[index];
    }
    return nullptr;
}

/// Whether the extent of `glyph` holds the glyphs from `along` to `end` but for a kern, as a
/// letter holds the accent over it or the denominator of a fraction its numerator.
bool holds(const PdfGlyph& glyph, double along, double end) {
    return along >= glyph.along - kMaxKern * glyph.size &&
           end <= glyph.end() + kMaxKern * glyph.size;
}

/// The large operator of a text line whose limit the glyphs at the start of `rest`, on baseline
/// `own_group`, are, where they are wider than the sign, or longer than a piece of a formula, and
/// centred on it, over or under its ink, as "n=-∞" under a sum: such a limit starts before the
/// sign, where its first glyphs, or an index set in a size of its own, would read as a script of
/// the text before the sign or lead the sign. With the number of glyphs of the limit, which may
/// be of several sizes; nothing where they are none.
std::optional<std::pair<Base, std::size_t>> wide_limit_of(const ScriptLines& lines,
                                                          std::size_t own_group,
                                                          std::span<const PdfGlyph> rest) {
    const PdfGlyph& first = rest.front();
    if (is_blank(first.text)) return std::nullopt;
    // A limit is set without spaces between its words: one that holds a space is text.
    std::size_t length = 1;
    double largest = first.size;
    while (length < rest.size() && !is_blank(rest[length].text) &&
           rest[length].along - rest[length - 1].end() <= kWordGap * rest[length].size) {
        largest = std::max(largest, rest[length].size);
        ++length;
    }
    const Group& own = lines.groups[own_group];
    const auto at = static_cast<std::size_t>(rest.data() - own.data());
    const double along = first.along;
    const double end = rest[length - 1].end();
    // The limit stands apart on its baseline, as a piece of a formula does.
    if ((at > 0 && along - own[at - 1].end() <= kColumnGap * largest) ||
        (at + length < own.size() && own[at + length].along - end <= kColumnGap * largest)) {
        return std::nullopt;
    }
    std::optional<std::pair<Base, std::size_t>> found;
    const auto look = [&](std::size_t index, const Group& group, Group::const_iterator after) {
        const auto last = std::ranges::lower_bound(group, end, {}, &PdfGlyph::along);
        for (auto sign = after - std::min(after - group.begin(), kGlyphReach);
             sign < last && !found; ++sign) {
            const double middle = (sign->along + sign->end()) / 2;
            // One within the sign's width joins it as a piece of its line, unless it is longer
            // than a piece, as "perm" under a sum.
            if (!is_large_operator(sign->text) ||
                (length <= kMaxPieceGlyphs && holds(*sign, along, end)) ||
                std::abs((along + end) / 2 - middle) > kMaxKern * sign->size ||
                !kScriptSize.contains(largest, sign->size) ||
                std::abs(first.across - sign->across) < kMinScriptShift * sign->size ||
                !reaches_ink_of(*sign, first.across, largest, kMaxOperatorLimitGap * sign->size)) {
                continue;
            }
            // A sign set apart on its baseline joins its line later, as a piece of it: one that
            // holds a script would keep a line of its own.
            const auto at_sign = static_cast<std::size_t>(&*sign - group.data());
            if (std::ranges::any_of(pieces_of(group), [&](const Piece& piece) {
                    return piece.first <= at_sign && at_sign < piece.end;
                })) {
                continue;
            }
            found = std::pair(Base{&*sign, index, 0}, length);
        }
    };
    visit_nearby(lines, own_group, first, look);
    // A lower limit may stand further under the line its sign hangs in, past the lowered
    // letters and scripts of the display's other terms.
    const std::size_t furthest = own_group - std::min(own_group, kMaxBaselinesInSign);
    for (std::size_t index = own_group - std::min(own_group, kBaselineReach);
         !found && index-- > furthest;) {
        if (!lines.holds_hung_sign[index] || !lines.may_hold_base_of(index, first)) continue;
        const Group& group = lines.groups[index];
        look(index, group, std::ranges::upper_bound(group, along, {}, &PdfGlyph::along));
    }
    return found;
}

/// The glyph of `line` with ink that is no piece of it, under `in_piece`, and that lies under,
/// over or just beside the glyphs from `along` to `end`; nothing where there is none.
const PdfGlyph* glyph_beside(const Group& line, const std::vector<bool>& in_piece, double along,
                             double end) {
    const auto after = std::ranges::upper_bound(line, end, {}, &PdfGlyph::along);
    auto index = static_cast<std::size_t>(after - line.begin());
    for (std::ptrdiff_t tried = 0; index > 0 && tried < kGlyphReach; ++tried) {
        if (!is_text_of(line, in_piece, --index)) continue;
        const PdfGlyph& glyph = line[index];
        return glyph.end() >= along - kWordGap * glyph.size ? &glyph : nullptr;
    }
    return nullptr;
}

/// Whether glyphs of `size` on a baseline at `across` reach into the room of text of `text_size`
/// on a baseline at `text_across`, from the top of its letters to the foot of their descenders,
/// or come within `margin` of it.
bool reaches(double text_across, double text_size, double across, double size, double margin = 0) {
    return across - kAscent * size < text_across + kDescent * text_size + margin &&
           across + kDescent * size > text_across - kAscent * text_size - margin;
}

/// The size of most glyphs with ink of `group`: that of its text, where a mark or an operator
/// beside it may be larger.
double body_size(const Group& group) {
    std::vector<double> sizes;
    for (const PdfGlyph& glyph : group) {
        if (!is_blank(glyph.text)) sizes.push_back(glyph.size);
    }
    if (sizes.empty()) return group.front().size;
    std::ranges::sort(sizes);
    double most = sizes.front();
    std::size_t most_count = 0;
    for (std::size_t first = 0; first < sizes.size();) {
        std::size_t end = first;
        while (end < sizes.size() && sizes[end] == sizes[first])
            ++end;
        if (end - first > most_count)
            std::tie(most, most_count) = std::tuple(sizes[first], end - first);
        first = end;
    }
    return most;
}

/// Whether a piece in the size of the text from `along` to `end` set into `line` would part a word
/// of it: where the glyphs before and after it touch, and it stands neither over one of them, as an
/// accent, nor between them, as the lowered "E" of the TeX logo, but across them, as an operator
/// over a word of the line above or a mark beside its line does.
bool parts_word(const Group& line, double along, double end) {
    const auto after = std::ranges::upper_bound(line, along, {}, &PdfGlyph::along);
    if (after == line.begin() || after == line.end()) return false;
    const PdfGlyph& before = *std::prev(after);
    if (after->along - before.end() > kWordGap * after->size ||
        !is_alphanumeric(last_character(before.text)) ||
        !is_alphanumeric(first_character(after->text))) {
        return false;
    }
    const bool between = along >= before.end() - kMaxTuck * before.size &&
                         end <= after->along + kMaxTuck * after->size;
    return !holds(before, along, end) && !holds(*after, along, end) && !between;
}

/// Whether `line` has text that goes on after a piece that ends at `end`, no further off than a
/// column's gap: a piece lies within the text of its line. One after the end of a line's text, as
/// the closing bracket after a fraction of a displayed formula, stays with the text of its own
/// baseline.
bool goes_on_after(const Group& line, const std::vector<bool>& in_piece, double end) {
    const PdfGlyph* next = first_text_from(line, in_piece, end - kMaxKern * line.front().size);
    return next && next->along - end <= kColumnGap * next->size;
}

/// Where a piece from `along` to `end` that reaches over or under the glyphs of `line` after its
/// start, as a limit under its operator, goes: after them, at the end of their word, just before
/// what follows. Nothing where it ends before the next glyph of the line, or not far under it, as
/// a letter set lower between two of a word or an accent over its letter, and keeps its place.
std::optional<double> end_of_word_under(const Group& line, double along, double end) {
    const auto next = std::ranges::upper_bound(line, along, {}, &PdfGlyph::along);
    if (next == line.end() || end <= next->along + kMaxTuck * next->size) return std::nullopt;
    auto glyph = std::prev(std::ranges::upper_bound(line, end, {}, &PdfGlyph::along));
    double word_end = glyph->end();
    for (++glyph; glyph != line.end() && !is_blank(glyph->text) &&
                  glyph->along <= word_end + kWordGap * glyph->size;
         ++glyph) {
        word_end = std::max(word_end, glyph->end());
    }
    if (glyph != line.end() && glyph->along <= word_end) {
        return std::nextafter(glyph->along, -std::numeric_limits<double>::infinity());
    }
    return word_end;
}

/// Whether a character is a letter of the Latin, Greek or Cyrillic scripts, in their mathematical
/// forms too, as the lowered "E" of the TeX logo or the "ε" of "LaTeX2ε".
bool is_western_letter(char32_t c) {
    constexpr char32_t kMathLetters = 0x1D400;
    constexpr char32_t kMathLettersEnd = 0x1D7CB;
    return is_alphabetic(c) &&
           (is_latin_script(c) || (c >= 0x0370 && c <= 0x03FF) || (c >= 0x1F00 && c <= 0x1FFF) ||
            (c >= 0x0400 && c <= 0x052F) || (c >= kMathLetters && c <= kMathLettersEnd));
}

/// Whether a glyph's font maps it to a private character, as TeX's fonts do the pieces of a tall
/// bracket: ink that reads as no text, set on a baseline of its own.
bool is_private(std::string_view text) {
    const char32_t c = first_character(text);
    return c >= 0xE000 && c <= 0xF8FF;
}

/// The last glyph with ink of `line` that starts before `along`; nothing where there is none.
const PdfGlyph* glyph_before(const Group& line, double along) {
    for (auto glyph = std::ranges::upper_bound(line, along, {}, &PdfGlyph::along);
         glyph != line.begin();) {
        if (!is_blank((--glyph)->text)) return &*glyph;
    }
    return nullptr;
}

/// Whether a piece in a smaller size that starts at `along`, `shift` off the baseline of `base`,
/// stands as a script after it: over the latter half of it or just after it, as a note's mark
/// after a full-width stop, and not over its start, as a figure of the line above does.
bool stands_as_script_of(const PdfGlyph& base, double along, double shift, double size) {
    return shift >= kMinScriptShift * size && along >= base.along + base.advance / 2 &&
           along <= base.end() + kScriptGap.high * size;
}

/// The glyph of `line`'s own text, under `in_piece`, that holds the glyphs from `along` to `end`
/// (`holds`); nothing where there is none.
const PdfGlyph* glyph_holding(const Group& line, const std::vector<bool>& in_piece, double along,
                              double end) {
    const auto after = std::ranges::upper_bound(line, along, {}, &PdfGlyph::along);
    auto index = static_cast<std::size_t>(after - line.begin());
    for (std::ptrdiff_t tried = 0; index > 0 && tried < kGlyphReach; ++tried) {
        if (is_text_of(line, in_piece, --index) && holds(line[index], along, end))
            return &line[index];
    }
    return nullptr;
}

/// The glyph of `line`'s own text, under `in_piece`, that starts just after `end`; nothing where
/// there is none.
const PdfGlyph* glyph_following(const Group& line, const std::vector<bool>& in_piece, double end) {
    const PdfGlyph* next = first_text_from(line, in_piece, end);
    return next && next->along <= end + kWordGap * next->size ? next : nullptr;
}

/// Whether a sign from `along` to `end` stands in the run of `line`'s text, as a root or a sum
/// that a formula sets higher than its letters: the line's text parts and stops just before it
/// and goes on just after it, with no more than a space of a formula on either side.
bool stands_in_gap(const Group& line, const std::vector<bool>& in_piece, double along, double end) {
    const auto inked = [&](const PdfGlyph& glyph) {
        return is_text_of(line, in_piece, static_cast<std::size_t>(&glyph - line.data()));
    };
    const auto from = std::ranges::upper_bound(line, along, {}, &PdfGlyph::along);
    const auto next = std::find_if(from, line.end(), inked);
    const auto previous = std::find_if(std::make_reverse_iterator(from), line.rend(), inked);
    if (next == line.end() || previous == line.rend()) return false;
    const double space_before = along - previous->end();
    const double space_after = next->along - end;
    return next->along - previous->end() > kWordGap * next->size &&
           space_before >= -kMaxKern * previous->size &&
           space_before <= kMaxSpaceBesideSign * previous->size &&
           space_after >= -kMaxKern * next->size && space_after <= kMaxSpaceBesideSign * next->size;
}

/// Whether no glyph of `group` in more than a script's size but the one at `at` stands within a
/// column's gap of it: a sign set apart from the text of its own baseline, with no more than its
/// own scripts and limits beside it. `reaches` holds for each glyph how far it and the glyphs
/// before it reach along the line.
bool stands_apart(const Group& group, std::span<const double> reaches, std::size_t at) {
    const PdfGlyph& sign = group[at];
    const double reach = kColumnGap * sign.size;
    // Another sign of its size that hangs from the same height as deep, more than a formula's
    // space clear of it, as two sums side by side in a display, is no text beside it, nor is a
    // glyph set off its baseline by a script's shift, as the numerator of a fraction beside it,
    // which the baseline only gathers. Signs of several depths in a row, as a formula in the
    // text sets a sum, an integral and a product, and signs set close, as a sum over two indices
    // written as two, stand together.
    const double clear = kMaxSpaceBesideSign * sign.size;
    const auto near = [&](const PdfGlyph& glyph) {
        return !is_blank(glyph.text) && glyph.size > kScriptSize.high * sign.size &&
               glyph.end() > sign.along - reach && glyph.along < sign.end() + reach &&
               std::abs(glyph.across - sign.across) < kMinScriptShift * sign.size &&
               !(glyph.reach_down > 0 && is_large_operator(glyph.text) &&
                 std::abs(glyph.size - sign.size) <= kOneSize * sign.size &&
                 std::abs(glyph.reach_down - sign.reach_down) <= kOneSize * sign.size &&
                 (glyph.end() < sign.along - clear || glyph.along > sign.end() + clear));
    };
    // Only the glyphs around it are looked at: a line of many signs would cost the square of
    // their number.
    for (std::size_t after = at + 1;
         after < group.size() && group[after].along < sign.end() + reach; ++after) {
        if (near(group[after])) return false;
    }
    for (std::size_t before = at; before-- > 0 && reaches[before] > sign.along - reach;) {
        if (near(group[before])) return false;
    }
    return true;
}

/// Where the scripts beside `sign` end along its line, among `groups` from its own, `index`, up to
/// `last`: runs in a script's size that start at its end, no further off than a script's gap,
/// within its ink, as the limits that an integral sets at its side. The sign's own end where it
/// has none.
double end_of_side_scripts(const std::vector<Group>& groups, std::size_t index, std::size_t last,
                           const PdfGlyph& sign) {
    double end = sign.end();
    for (std::size_t other = index; other < last; ++other) {
        const Group& line = groups[other];
        if (line.front().angle != sign.angle) continue;
        const auto first = std::ranges::find_if(
            std::ranges::lower_bound(line, sign.end() - kMaxKern * sign.size, {}, &PdfGlyph::along),
            line.end(), [](const PdfGlyph& glyph) { return !is_blank(glyph.text); });
        if (first == line.end() || first->along > sign.end() + kScriptGap.high * sign.size ||
            !kScriptSize.contains(first->size, sign.size) ||
            !reaches_ink_of(sign, first->across, first->size)) {
            continue;
        }
        end = std::max(end, leading_run(std::span(first, line.end())).back().end());
    }
    return end;
}

/// The baseline of the line below `sign`, among `groups` after its own, `index`, that the sign
/// hangs in: its ink reaches down past that baseline, and the line's text runs up to it, no
/// further off than a column's gap, as a word before a formula that a justified line stretches,
/// or goes on after it and its side scripts in more than a script's size, no further off than a
/// formula's space, as where the sign starts a formula. `hung_before`, a sign of its own
/// baseline hung into a line before it, is text of that line, as the first of two sums side by
/// side. Of several, as the lines of a fraction beside a sum, the one nearest the middle of its
/// ink, where the line's formula is centred; a line of text centred on the sign before one of a
/// bracket's pieces nearer the middle. Nothing where there is none.
std::optional<std::pair<std::size_t, double>> line_hung_in(
    const std::vector<Group>& groups, std::size_t index, const PdfGlyph& sign,
    const std::optional<std::pair<std::size_t, PdfGlyph>>& hung_before) {
    // The nearest baselines, and those further down within the sign's ink, as in a display whose
    // fraction and scripts stand between the sign's top and the line it is centred on.
    const std::size_t nearest = std::min(index + kBaselineReach + 1, groups.size());
    std::size_t last = nearest;
    while (last < std::min(index + kMaxBaselinesInSign + 1, groups.size()) &&
           groups[last].front().angle == sign.angle &&
           groups[last].front().across <= sign.ink_foot()) {
        ++last;
    }
    const double end = end_of_side_scripts(groups, index, last, sign);
    const double middle = (sign.across - sign.reach_up + sign.ink_foot()) / 2;
    const double off_middle = kMaxOffMiddleOfSign * (sign.ink_foot() - sign.across + sign.reach_up);
    std::optional<std::pair<std::size_t, double>> found;
    bool found_centred = false;
    const auto consider = [&](std::size_t other, const PdfGlyph& text) {
        if (text.across <= sign.across || text.across > sign.ink_foot()) return;
        // One further off is the line the sign is centred on, not one of its limits'.
        const bool centred = std::abs(text.across - middle) <= off_middle;
        if (other >= nearest && !centred) return;
        // The pieces of a tall bracket around the sign stand on baselines of their own, which
        // may lie nearer the middle than the line of the formula's text.
        const bool text_centred = centred && !is_private(text.text);
        if (!found || (text_centred && !found_centred) ||
            (text_centred == found_centred &&
             std::abs(text.across - middle) < std::abs(found->second - middle))) {
            found = std::pair(other, text.across);
            found_centred = text_centred;
        }
    };
    for (std::size_t other = index + 1; other < last; ++other) {
        const Group& line = groups[other];
        if (line.front().angle != sign.angle) continue;
        const PdfGlyph* before = glyph_before(line, sign.along);
        if (hung_before && hung_before->first == other &&
            (!before || before->end() < hung_before->second.end())) {
            before = &hung_before->second;
        }
        const auto after = std::ranges::find_if(
            std::ranges::lower_bound(line, sign.end() - kMaxKern * sign.size, {}, &PdfGlyph::along),
            line.end(), [](const PdfGlyph& glyph) { return !is_blank(glyph.text); });
        if (before && sign.along - before->end() >= -kMaxKern * before->size &&
            sign.along - before->end() <= kColumnGap * before->size) {
            consider(other, *before);
        } else if (after != line.end() && after->along - end <= kMaxSpaceBesideSign * after->size &&
                   after->size > kScriptSize.high * sign.size) {
            consider(other, *after);
        }
    }
    return found;
}

/// Moves each large operator that hangs from its origin, as TeX's fonts set a sum or an integral
/// above the letters beside it so that its ink reaches down among them, onto the baseline of the
/// line that it hangs in, its ink reaching as far as it did: its scripts and limits then find it
/// on that line, where they are read as its own. A baseline that lends all its glyphs is dropped.
void hang_operators(std::vector<Group>& groups) {
    std::vector<std::pair<std::size_t, PdfGlyph>> moved;
    std::vector<std::vector<bool>> lent(groups.size());
    std::vector<double> reaches;
    for (std::size_t index = 0; index < groups.size(); ++index) {
        const Group& group = groups[index];
        reaches.clear();
        // The last sign of this baseline hung into a line, and that line.
        std::optional<std::pair<std::size_t, PdfGlyph>> hung_before;
        // The last sign of this baseline that stands apart but found no line.
        std::optional<std::size_t> waiting;
        for (std::size_t at = 0; at < group.size(); ++at) {
            const PdfGlyph& sign = group[at];
            if (sign.reach_down <= 0 || !is_large_operator(sign.text)) continue;
            if (reaches.empty()) {
                double reach = -std::numeric_limits<double>::infinity();
                for (const PdfGlyph& glyph : group)
                    reaches.push_back(reach = std::max(reach, glyph.end()));
            }
            if (!stands_apart(group, reaches, at)) continue;
            const auto line = line_hung_in(groups, index, sign, hung_before);
            if (!line) {
                waiting = at;
                continue;
            }
            const auto hang = [&](std::size_t which) {
                const PdfGlyph& glyph = group[which];
                PdfGlyph hung = glyph;
                hung.across = line->second;
                hung.reach_over(glyph.across - glyph.reach_up, glyph.ink_foot());
                hung_before = std::pair(line->first, hung);
                moved.emplace_back(line->first, std::move(hung));
                mark(lent[index], group.size(), which, which + 1);
            };
            // The first of two signs side by side that open a display, as a double integral, has
            // no text before it: it hangs where the second does. Standing apart, it has no sign
            // within its reach but one of its kind.
            if (waiting && sign.along < group[*waiting].end() + kColumnGap * sign.size)
                hang(*waiting);
            waiting.reset();
            hang(at);
        }
    }
    if (moved.empty()) return;
    move_glyphs(groups, lent, std::move(moved));
    std::erase_if(groups, [](const Group& group) { return group.empty(); });
}

/// A run that moves to the baseline of its base as one glyph of a script, or a glyph of a run
/// that moves there as text.
struct Moving {
    /// The baseline it goes to, and what it is there.
    std::size_t group;
    PdfGlyph glyph;
    Base base;
    /// Whether it leads the text of its base rather than following it.
    bool leads;
    /// The baseline it leaves, and the glyphs of it that it carries.
    std::size_t from_group;
    std::span<const PdfGlyph> from;
    bool script;
};

/// Where the text of each glyph that a script carries ends in its text, after its mark.
std::vector<std::size_t> glyph_ends(const Moving& script) {
    std::vector<std::size_t> ends;
    std::size_t end = script.glyph.text.size();
    for (const PdfGlyph& glyph : script.from)
        end -= glyph.text.size();
    end -= document::as_notation("}").size();
    for (const PdfGlyph& glyph : script.from)
        ends.push_back(end += glyph.text.size());
    return ends;
}

/// `moving` with each run whose base moves too gone where its base goes: left on the baseline
/// that its base leaves, it would read as a line of its own. A script of a script, as "C" in
/// "A_{B_{C}}" or a prime on a lowered label, and text that follows a script go into that script
/// after their base's text; a script of text that moves goes where that text goes. A mark that
/// leads a script stays where it is.
std::vector<Moving> follow_moving_bases(const std::vector<Group>& groups,
                                        std::vector<Moving> moving) {
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    // Which of `moving` carries each glyph that leaves its baseline.
    std::vector<std::vector<std::size_t>> carrier(groups.size());
    for (std::size_t index = 0; index < moving.size(); ++index) {
        const Moving& run = moving[index];
        std::vector<std::size_t>& of_group = carrier[run.from_group];
        of_group.resize(groups[run.from_group].size(), kNone);
        const auto first =
            static_cast<std::size_t>(run.from.data() - groups[run.from_group].data());
        std::fill_n(of_group.begin() + static_cast<std::ptrdiff_t>(first), run.from.size(), index);
    }
    const auto carrier_of = [&](const Base& base) {
        const std::vector<std::size_t>& of_group = carrier[base.group];
        const auto at = static_cast<std::size_t>(base.glyph - groups[base.group].data());
        return at < of_group.size() ? of_group[at] : kNone;
    };
    std::vector<std::size_t> parent(moving.size());
    std::vector<std::size_t> depth(moving.size(), 0);
    for (std::size_t index = 0; index < moving.size(); ++index)
        parent[index] = carrier_of(moving[index].base);
    for (std::size_t index = 0; index < moving.size(); ++index) {
        for (std::size_t up = parent[index]; up != kNone && depth[index] < kMaxScriptDepth;
             up = parent[up]) {
            ++depth[index];
        }
    }
    // The deepest first, so that a script holds its own scripts before it goes into its base's.
    std::vector<std::size_t> order(moving.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, std::greater<>(),
                             [&](std::size_t index) { return depth[index]; });
    std::vector<std::vector<std::size_t>> ends(moving.size());
    std::vector<bool> nested(moving.size(), false);
    for (const std::size_t index : order) {
        const std::size_t up = parent[index];
        const Moving& run = moving[index];
        if (up == kNone || depth[index] >= kMaxScriptDepth || !moving[up].script || run.leads)
            continue;
        Moving& host = moving[up];
        if (ends[up].empty()) ends[up] = glyph_ends(host);
        const auto at = static_cast<std::size_t>(run.base.glyph - host.from.data());
        host.glyph.text.insert(ends[up][at], run.glyph.text);
        for (std::size_t after = at; after < ends[up].size(); ++after)
            ends[up][after] += run.glyph.text.size();
        host.glyph.advance = std::max(host.glyph.advance, run.glyph.end() - host.glyph.along);
        host.glyph.reach_over(run.glyph.ink_top(), run.glyph.ink_foot());
        nested[index] = true;
    }
    // The shallowest first, so that text that moves has its place before its scripts follow it.
    for (const std::size_t index : std::views::reverse(order)) {
        const std::size_t up = parent[index];
        if (!nested[index] && up != kNone && !moving[up].script && !nested[up])
            moving[index].group = moving[up].group;
    }
    std::vector<Moving> kept;
    for (std::size_t index = 0; index < moving.size(); ++index) {
        if (!nested[index]) kept.push_back(std::move(moving[index]));
    }
    return kept;
}

}  // namespace

std::vector<Group> join_pieces_to_lines(std::vector<Group> groups) {
    std::vector<std::vector<Piece>> pieces(groups.size());
    std::vector<std::vector<bool>> in_piece(groups.size());
    for (std::size_t index = 0; index < groups.size(); ++index) {
        pieces[index] = pieces_of(groups[index]);
        for (const Piece& piece : pieces[index])
            mark(in_piece[index], groups[index].size(), piece.first, piece.end);
    }
    std::vector<double> body(groups.size(), std::numeric_limits<double>::quiet_NaN());
    std::vector<std::pair<std::size_t, PdfGlyph>> moved;
    std::vector<std::vector<bool>> lent(groups.size());
    for (std::size_t index = 0; index < groups.size(); ++index) {
        for (const Piece& piece : pieces[index]) {
            const auto run = std::span(groups[index]).subspan(piece.first, piece.end - piece.first);
            const auto inked = [](const PdfGlyph& glyph) { return !is_blank(glyph.text); };
            const PdfGlyph& lead = *std::ranges::find_if(run, inked);
            const bool single = std::ranges::count_if(run, inked) == 1;
            const double end = std::ranges::max(run, {}, &PdfGlyph::end).end();
            const double largest = std::ranges::max(run, {}, &PdfGlyph::size).size;
            // The nearest baseline whose text the piece stands by.
            struct Line {
                std::size_t group;
                double shift;
                double across;
                /// The glyph that the piece is a script of, on a line of Chinese or Japanese, or
                /// the sign that it is the limit of.
                const PdfGlyph* base;
                /// The letter that the piece is the accent of.
                const PdfGlyph* accented;
                /// Where a mark that stands for itself within a word goes, NaN for other pieces.
                double within_word = std::numeric_limits<double>::quiet_NaN();
                /// Whether the piece is a sign that hangs from where it stands, as a root or a sum
                /// of TeX's fonts is set higher than the letters to reach down beside them.
                bool hangs = false;
                /// Whether the piece is a limit of a sign of the line.
                bool limit = false;
            };
            // Chinese and Japanese set no piece of their own off a line: what stands beside a
            // line of them is ruby, a mark of vertical text or a line of its own. A script that
            // found no place on its base's line keeps its own: set into a line as it stands, it
            // would read as a glyph of it after its base.
            if (std::ranges::any_of(run, [](const PdfGlyph& glyph) {
                    return is_chinese_or_japanese(glyph.text) ||
                           glyph.text.find(document::kNotationStart) != std::string::npos;
                })) {
                continue;
            }
            std::optional<Line> best;
            const std::size_t last = std::min(index + kBaselineReach + 1, groups.size());
            for (std::size_t other = index - std::min(index, kBaselineReach); other < last;
                 ++other) {
                if (other == index || groups[other].front().angle != lead.angle) continue;
                const PdfGlyph* beside =
                    glyph_beside(groups[other], in_piece[other], run.front().along, end);
                // A sign in a gap of the line stands just before the text it goes on with.
                const PdfGlyph* text = beside ? beside
                                       : single
                                           ? glyph_following(groups[other], in_piece[other], end)
                                           : nullptr;
                if (!text) continue;
                if (std::isnan(body[other])) body[other] = body_size(groups[other]);
                const double size = body[other];
                const double shift = std::abs(text->across - lead.across);
                // A glyph in the text's size lies as near the baseline as a wandering line's
                // glyphs may: further off, it is a letter of a line of its own.
                const bool smaller = largest <= kScriptSize.high * size;
                // A letter in the text's size joins the word it was lowered or raised in, as in
                // the TeX logo; a mark or a figure in that size off a line is none of its text.
                const PdfGlyph* before = glyph_before(groups[other], run.front().along);
                const bool letter = single && shift <= kMaxLoweredLetter * size &&
                                    is_western_letter(first_character(lead.text)) && before &&
                                    is_alphanumeric(last_character(before->text));
                // Into a line of Chinese or Japanese only a script goes, as a note's mark; it
                // may stand after the line's last character, as after the stop of its sentence.
                const bool in_cjk = before && is_chinese_or_japanese(before->text);
                if (in_cjk &&
                    (!smaller || !stands_as_script_of(*before, run.front().along, shift, size))) {
                    continue;
                }
                // A mark in the text's size over a letter of the line is its accent, as the hat
                // over a capital or a tall Greek letter is set above the line's other letters.
                const PdfGlyph* holding =
                    glyph_holding(groups[other], in_piece[other], run.front().along, end);
                const char32_t mark = first_character(lead.text);
                const PdfGlyph* accented =
                    single && holding && lead.across < holding->across &&
                            holding->across - lead.across <= kMaxAccentRaise * holding->size &&
                            is_alphabetic(last_character(holding->text)) && is_modifier(mark)
                        ? holding
                        : nullptr;
                // An accent in the text's size set over nothing within a word, lowered by the
                // x-height as TeX sets "\~{}" to print the mark itself in a web address, stands
                // for itself between the glyphs of the word it sits in, where its middle falls.
                const double mark_middle = (run.front().along + end) / 2;
                const PdfGlyph* mark_next =
                    before ? first_text_from(groups[other], in_piece[other], mark_middle) : nullptr;
                const bool bare_accent = single && !smaller && is_modifier(mark) &&
                                         lead.across > text->across &&
                                         shift <= kMaxBareAccentDrop * size && mark_next &&
                                         mark_next->along - before->end() <= kWordGap * size;
                // A limit in a smaller size over or under a sign of the line, as the bounds of a
                // sum set in it, stands beyond the line's letters but as near the sign as a
                // formula sets it. It is written as a script of the sign: as text it would run
                // into the word after the sign.
                // A large operator may start just after its limit, as under a limit wider than it.
                const PdfGlyph* sign_held = holding;
                if (!sign_held) {
                    const PdfGlyph* after =
                        first_text_from(groups[other], in_piece[other], run.front().along);
                    if (after && is_large_operator(after->text)) sign_held = after;
                }
                const bool limit =
                    smaller && sign_held && holds(*sign_held, run.front().along, end) &&
                    is_math_symbol(last_character(sign_held->text)) &&
                    reaches_ink_of(
                        *sign_held, lead.across, largest,
                        (is_large_operator(sign_held->text) ? kMaxOperatorLimitGap : kMaxLimitGap) *
                            sign_held->size);
                // A sign in the text's size that the line's text runs up to and goes on after,
                // as a root or a sum, whose glyphs stand higher than the letters beside them.
                const bool sign =
                    single && !smaller && !is_numeric(mark) && lead.across < text->across &&
                    stands_in_gap(groups[other], in_piece[other], run.front().along, end);
                // A piece at the end of a line's text stays with it where it stands over a short
                // glyph of it, as a numerator over its denominator, or ends a word of it, as the
                // lowered "ε" of "LaTeX 2ε".
                const bool ends_text =
                    (holding && smaller && lead.across < holding->across &&
                     holding->across - lead.across <= kMaxNumeratorRaise * size) ||
                    (letter && run.front().along - before->end() <= kWordGap * size);
                // Such a sign of a formula hangs from where it stands: its ink reaches down from
                // there, as far as a glyph of its size, over a radicand taller than the line's
                // capitals.
                const bool hangs_into =
                    sign && is_math_symbol(mark) &&
                    reaches(text->across, size, lead.across + kAscent * largest, largest);
                if (!(beside || sign) || !(smaller || letter || accented || sign || bare_accent) ||
                    largest > (1 + kSizeToleranceInScript) * (accented ? accented->size : size) ||
                    !(limit || hangs_into || reaches(text->across, size, lead.across, largest)) ||
                    // A limit of a sign goes to the sign's line, however near the next line's
                    // baseline it stands.
                    (best &&
                     (best->limit > limit || (best->limit == limit && shift >= best->shift))) ||
                    (!in_cjk && !ends_text && !accented &&
                     !goes_on_after(groups[other], in_piece[other], end)) ||
                    (!in_cjk &&
                     (!smaller || !end_of_word_under(groups[other], run.front().along, end)) &&
                     parts_word(groups[other], run.front().along, end))) {
                    continue;
                }
                const PdfGlyph* script_of = in_cjk ? before : (limit ? sign_held : nullptr);
                best = Line{other, shift, text->across, script_of,
                            smaller || letter ? nullptr : accented};
                // A letter raised into the gap, as the numerator of a fraction set in the line,
                // stands on its own baseline: its ink reaches up from there, as a letter's does.
                best->hangs = sign && !smaller && !letter && !accented && !is_alphabetic(mark);
                best->limit = limit;
                if (bare_accent && !accented) {
                    constexpr double kUp = std::numeric_limits<double>::infinity();
                    best->within_word =
                        std::max(std::nextafter(before->along, kUp),
                                 std::min(mark_middle, std::nextafter(mark_next->along, -kUp)));
                }
            }
            if (!best) continue;
            if (best->base) {
                moved.emplace_back(
                    best->group,
                    as_script(*best->base, run, script_place(groups[best->group], *best->base),
                              best->base->across));
            }
            std::optional<double> after =
                end_of_word_under(groups[best->group], run.front().along, end);
            // A numerator over a denominator that went to the line as a script before it comes
            // first, as a fraction is read.
            if (const PdfGlyph* under = glyph_before(groups[best->group], run.front().along);
                !after && under && lead.across < best->across && under->end() > run.front().along &&
                under->text.starts_with(document::as_notation("_{"))) {
                after = std::nextafter(under->along, -std::numeric_limits<double>::infinity());
            }
            for (PdfGlyph glyph : best->base ? std::span<const PdfGlyph>() : run) {
                // Its ink keeps its height on the line: an accent reaches up from it only.
                constexpr double kNowhere = -std::numeric_limits<double>::infinity();
                const bool accent = best->accented || !std::isnan(best->within_word);
                const double top = best->hangs ? glyph.across - glyph.reach_up : glyph.ink_top();
                const double foot = best->hangs || accent ? kNowhere : glyph.ink_foot();
                glyph.across = best->across;
                glyph.reach_over(top, foot);
                if (const PdfGlyph* accented = best->accented) {
                    // After its letter, within it, so that it parts no word.
                    constexpr double kUp = std::numeric_limits<double>::infinity();
                    glyph.along =
                        std::max(std::nextafter(accented->along, kUp),
                                 std::min(glyph.along, std::nextafter(accented->end(), -kUp)));
                    glyph.advance = std::max(0.0, accented->end() - glyph.along);
                } else if (!std::isnan(best->within_word)) {
                    glyph.along = best->within_word;
                    glyph.advance = 0;
                } else if (after) {
                    glyph.along = *after;
                    glyph.advance = 0;
                }
                moved.emplace_back(best->group, std::move(glyph));
            }
            mark(lent[index], groups[index].size(), piece.first, piece.end);
        }
    }
    if (!moved.empty()) move_glyphs(groups, lent, std::move(moved));
    return groups;
}

std::vector<Group> attach_scripts(std::vector<Group> groups) {
    hang_operators(groups);
    // Runs that move to the baseline of their base, as scripts or as text. They leave their own
    // once every base is found, among the glyphs as the baselines first held them.
    std::vector<Moving> moving;
    std::vector<std::vector<bool>> lent(groups.size());
    ScriptLines lines{groups, {}};
    for (const Group& group : groups) {
        lines.largest.push_back(std::ranges::max(group, {}, &PdfGlyph::size).size);
        lines.holds_hung_sign.push_back(std::ranges::any_of(group, [](const PdfGlyph& glyph) {
            return glyph.reach_up > 0 && is_large_operator(glyph.text);
        }));
    }
    lines.measure_starts = measure_starts(groups);
    for (std::size_t index = 0; index < groups.size(); ++index) {
        for (std::span<const PdfGlyph> rest = groups[index]; !rest.empty();) {
            if (const auto limit = wide_limit_of(lines, index, rest)) {
                const auto& [sign, length] = *limit;
                const auto run = rest.first(length);
                rest = rest.subspan(run.size());
                const Group& line = groups[sign.group];
                moving.push_back({sign.group,
                                  as_limit(*sign.glyph, run, script_place(line, *sign.glyph),
                                           script_over(line, *sign.glyph)),
                                  sign, false, index, run, true});
                const auto first = static_cast<std::size_t>(run.data() - groups[index].data());
                mark(lent[index], groups[index].size(), first, first + run.size());
                continue;
            }
            const auto run = leading_run(rest);
            // A script follows its base, or, with none before it, leads the text after it.
            auto before = find_base(lines, index, run);
            if (before) before = own_or_found(groups[index], index, lent[index], run, *before);
            const auto base = before ? before : find_follower(lines, index, run);
            if (base && is_script_of(*base->glyph, run.front())) {
                const double along =
                    before ? base->glyph->end() : leading_script_start(*base->glyph, run);
                const double over = script_over(groups[base->group], *base->glyph);
                moving.push_back({base->group, as_script(*base->glyph, run, along, over), *base,
                                  !before, index, run, true});
            } else if (base) {
                for (const PdfGlyph& glyph : run)
                    moving.push_back(
                        {base->group, glyph, *base, !before, index, std::span(&glyph, 1), false});
            }
            if (base) {
                const auto first = static_cast<std::size_t>(run.data() - groups[index].data());
                mark(lent[index], groups[index].size(), first, first + run.size());
            }
            rest = rest.subspan(run.size());
        }
    }
    std::vector<std::pair<std::size_t, PdfGlyph>> scripts;
    for (Moving& run : follow_moving_bases(groups, std::move(moving)))
        scripts.emplace_back(run.group, std::move(run.glyph));
    move_glyphs(groups, lent, std::move(scripts));
    // A baseline that lent all its glyphs is no line of the page: it shows no gutter.
    std::erase_if(groups, [](const Group& group) { return group.empty(); });
    return groups;
}

}  // namespace talvine::pdf::segment_steps
