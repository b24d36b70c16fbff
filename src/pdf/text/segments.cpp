#include "pdf/text/segments.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <numbers>
#include <numeric>
#include <optional>
#include <ranges>
#include <span>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "base/unicode.hpp"
#include "base/utf.hpp"

namespace talvine::pdf {
namespace {

/// The glyphs of one baseline.
using Group = std::vector<PdfGlyph>;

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

std::size_t weight_of(std::string_view text) {
    std::size_t weight = 0;
    for (const char32_t c : CodePoints(text)) {
        if (!is_white_space(c)) weight += is_cjk(c) ? 2 : 1;
        if (weight >= kSubstantialWeight) break;
    }
    return weight;
}

char32_t first_character(std::string_view text) {
    return decode_at(text, 0).code_point;
}

char32_t last_character(std::string_view text) {
    return decode_before(text, text.size()).code_point;
}

/// Sorts glyphs, or their places, by where they lie along their line, ties in the order they
/// come in. Most lines come in order, and a glyph is costly to move.
template <typename Items>
void sort_along(Items&& items) {
    const auto along = [](const auto& item) { return item.along; };
    if (!std::ranges::is_sorted(items, {}, along)) std::ranges::stable_sort(items, {}, along);
}

/// Whether the glyphs of a baseline lie on that of its first glyph, or may also wander from it
/// glyph by glyph.
enum class Baseline { Level, Wandering };

/// Whether `glyph` joins the baseline that runs from `first` to `last`, in the order of the
/// baselines.
bool shares_baseline(const PdfGlyph& first, const PdfGlyph& last, const PdfGlyph& glyph,
                     Baseline kind) {
    const double shift = std::abs(first.across - glyph.across);
    const double size = std::min(first.size, glyph.size);
    const bool drifts =
        kind == Baseline::Wandering && shift <= kMaxBaselineSpread * size &&
        std::abs(last.across - glyph.across) <= kBaselineDrift * std::min(last.size, glyph.size);
    return first.angle == glyph.angle && (shift <= kBaselineTolerance * size || drifts);
}

/// Where a glyph lies, and which of the page's glyphs it is.
struct Place {
    std::int32_t angle;
    double across;
    double along;
    std::size_t index;
};

/// Where the text of a line lies across it.
struct LineKey {
    std::int32_t angle;
    double across;

    bool operator==(const LineKey&) const = default;
};

struct LineKeyHash {
    std::size_t operator()(const LineKey& key) const {
        return std::hash<double>{}(key.across) ^ std::hash<std::int32_t>{}(key.angle);
    }
};

/// The places of a page's glyphs, line by line, each from the top and along, ties in the order of
/// drawing. The glyphs of a line lie at one place across it and mostly come one after another
/// along it, so they are gathered line by line, and each line is sorted alone.
std::vector<Place> sort_places(std::span<const PdfGlyph> glyphs) {
    struct Line {
        LineKey key;
        std::size_t count = 0;
        /// Where its glyphs go in the order.
        std::size_t next = 0;
    };
    std::vector<Line> lines;
    std::unordered_map<LineKey, std::size_t, LineKeyHash> line_at;
    std::vector<std::size_t> line_of(glyphs.size());
    for (std::size_t index = 0; index < glyphs.size(); ++index) {
        // Adding 0 makes -0 into 0, which compares equal to it.
        const LineKey key{glyphs[index].angle, glyphs[index].across + 0.0};
        if (index == 0 || !(lines[line_of[index - 1]].key == key)) {
            const auto [found, added] = line_at.try_emplace(key, lines.size());
            if (added) lines.push_back({key});
            line_of[index] = found->second;
        } else {
            line_of[index] = line_of[index - 1];
        }
        ++lines[line_of[index]].count;
    }
    std::vector<std::size_t> by_place(lines.size());
    std::iota(by_place.begin(), by_place.end(), 0);
    std::ranges::sort(by_place, [&](std::size_t a, std::size_t b) {
        const LineKey& first = lines[a].key;
        const LineKey& second = lines[b].key;
        return first.angle != second.angle ? first.angle < second.angle
                                           : first.across < second.across;
    });
    std::size_t start = 0;
    for (const std::size_t line : by_place) {
        lines[line].next = start;
        start += lines[line].count;
    }
    std::vector<Place> order(glyphs.size());
    for (std::size_t index = 0; index < glyphs.size(); ++index) {
        const PdfGlyph& glyph = glyphs[index];
        order[lines[line_of[index]].next++] = {glyph.angle, glyph.across, glyph.along, index};
    }
    for (const Line& line : lines)
        sort_along(std::span(order).subspan(line.next - line.count, line.count));
    return order;
}

/// The glyphs in the order of their places, and where each baseline starts in that order, with
/// the end of the last.
struct Baselines {
    std::vector<Place> order;
    std::vector<std::size_t> starts;
};

Baselines find_baselines(std::span<const PdfGlyph> glyphs, Baseline kind) {
    Baselines found{sort_places(glyphs), {}};
    const auto glyph_at = [&](std::size_t at) -> const PdfGlyph& {
        return glyphs[found.order[at].index];
    };
    for (std::size_t at = 0; at < found.order.size(); ++at) {
        if (found.starts.empty() ||
            !shares_baseline(glyph_at(found.starts.back()), glyph_at(at - 1), glyph_at(at), kind)) {
            found.starts.push_back(at);
        }
    }
    found.starts.push_back(found.order.size());
    return found;
}

std::vector<Group> group_by_baseline(std::span<const PdfGlyph> glyphs) {
    Baselines found = find_baselines(glyphs, Baseline::Wandering);
    std::vector<Group> groups(found.starts.size() - 1);
    for (std::size_t group = 0; group < groups.size(); ++group) {
        const auto members =
            std::span(found.order)
                .subspan(found.starts[group], found.starts[group + 1] - found.starts[group]);
        // Along the line, their places sorted rather than the glyphs, which are costly to move.
        sort_along(members);
        groups[group].reserve(members.size());
        for (const Place& place : members)
            groups[group].push_back(glyphs[place.index]);
    }
    return groups;
}

// Directions

/// The glyph placed in the frame of a baseline at `angle`.
void turn_to(PdfGlyph& glyph, std::int32_t angle) {
    constexpr double kTenthsPerDegree = 10;
    constexpr double kDegreesPerHalfTurn = 180;
    const double turn =
        (angle - glyph.angle) / kTenthsPerDegree * std::numbers::pi / kDegreesPerHalfTurn;
    const double along = glyph.along * std::cos(turn) + glyph.across * std::sin(turn);
    glyph.across = glyph.across * std::cos(turn) - glyph.along * std::sin(turn);
    glyph.along = along;
    glyph.angle = angle;
}

/// How many level baselines the glyphs make in the frame of a baseline at `angle`: lines that
/// wander would join in a frame that is turned too far.
std::size_t count_baselines(std::vector<PdfGlyph> glyphs, std::int32_t angle) {
    for (PdfGlyph& glyph : glyphs)
        turn_to(glyph, angle);
    return find_baselines(glyphs, Baseline::Level).starts.size() - 1;
}

/// Reads the glyphs whose baselines are only a little turned from one another in one frame: that
/// of the angle, among theirs, along which they make the fewest baselines. The text layer of a
/// scan that lay askew gives each block an angle of its own, or none, while all its lines follow
/// the turn of the page. Nothing where each direction has one angle, and no glyph turns.
std::optional<std::vector<PdfGlyph>> share_directions(std::span<const PdfGlyph> page) {
    std::map<std::int32_t, std::size_t> counts;
    for (const PdfGlyph& glyph : page)
        ++counts[glyph.angle];
    std::vector<std::pair<std::size_t, std::int32_t>> by_count;
    for (const auto& [angle, count] : counts)
        by_count.emplace_back(count, angle);
    std::ranges::stable_sort(by_count, std::greater{},
                             &std::pair<std::size_t, std::int32_t>::first);
    // The angles of each direction, the most common first.
    std::vector<std::vector<std::int32_t>> directions;
    std::map<std::int32_t, std::size_t> direction_of;
    for (const auto& [count, angle] : by_count) {
        const auto near = std::ranges::find_if(directions, [&](const auto& angles) {
            return std::abs(turn_from(angles.front(), angle)) <= kMaxTurnWithinDirection;
        });
        direction_of[angle] = static_cast<std::size_t>(near - directions.begin());
        if (near == directions.end()) directions.emplace_back();
        directions[direction_of[angle]].push_back(angle);
    }
    if (std::ranges::all_of(directions, [](const auto& angles) { return angles.size() < 2; }))
        return std::nullopt;
    std::vector<PdfGlyph> glyphs(page.begin(), page.end());
    for (std::size_t direction = 0; direction < directions.size(); ++direction) {
        const std::vector<std::int32_t>& angles = directions[direction];
        if (angles.size() < 2) continue;
        const auto in_direction = [&](const PdfGlyph& glyph) {
            return direction_of[glyph.angle] == direction;
        };
        std::vector<PdfGlyph> members;
        std::ranges::copy_if(glyphs, std::back_inserter(members), in_direction);
        std::int32_t frame = angles.front();
        std::size_t fewest = count_baselines(members, frame);
        for (const std::int32_t angle :
             std::span(angles).subspan(1, std::min(angles.size(), kMaxFramesTried) - 1)) {
            const std::size_t baselines = count_baselines(members, angle);
            if (baselines < fewest) std::tie(frame, fewest) = std::tuple(angle, baselines);
        }
        for (PdfGlyph& glyph : glyphs) {
            if (in_direction(glyph)) turn_to(glyph, frame);
        }
    }
    return glyphs;
}

// Scripts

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

/// How badly `script` fits as a script of `base`, `gap` apart along the line; nothing when it
/// cannot be one.
std::optional<double> script_score(const PdfGlyph& base, const PdfGlyph& script, double gap) {
    const double shift = std::abs(script.across - base.across);
    if (base.angle != script.angle || !kBaseShift.contains(shift, base.size) ||
        !kScriptSize.contains(script.size, base.size) || !kScriptGap.contains(gap, base.size) ||
        is_blank(base.text)) {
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
/// each: a script is smaller than its base, so most runs of text have none to look for.
struct ScriptLines {
    const std::vector<Group>& groups;
    std::vector<double> largest;

    /// Whether baseline `index` has a glyph that `script` may be a script of, by size.
    [[nodiscard]] bool may_hold_base_of(std::size_t index, const PdfGlyph& script) const {
        return script.size <= kScriptSize.high * largest[index];
    }
};

/// Calls `visit` with the index of each baseline near `own_group` that may hold the base of
/// `script`, the baseline, and the first of its glyphs after the script's start.
template <typename Visit>
void visit_nearby(const ScriptLines& lines, std::size_t own_group, const PdfGlyph& script,
                  Visit visit) {
    const std::size_t end = std::min(own_group + kBaselineReach + 1, lines.groups.size());
    for (std::size_t index = own_group - std::min(own_group, kBaselineReach); index < end;
         ++index) {
        if (index == own_group || !lines.may_hold_base_of(index, script)) continue;
        const Group& group = lines.groups[index];
        visit(index, group, std::ranges::upper_bound(group, script.along, {}, &PdfGlyph::along));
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
                         const auto score =
                             script_score(*glyph, script, script.along - glyph->end());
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
                 std::prev(after)->end() > script.along + kMaxScriptOverlap * next->size)) {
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

/// A run as one glyph on the baseline of `base`, from `along` to the run's end.
PdfGlyph as_script(const PdfGlyph& base, std::span<const PdfGlyph> run, double along) {
    PdfGlyph script = base;
    script.text = base.across > run.front().across ? "^{" : "_{";
    for (const PdfGlyph& glyph : run)
        script.text += glyph.text;
    script.text += '}';
    script.along = along;
    script.advance = std::max(0.0, run.back().end() - along);
    return script;
}

/// Takes the glyphs that `lent` marks out of `group`, the others staying in their order.
void take_out(Group& group, const std::vector<bool>& lent) {
    if (lent.empty()) return;
    std::size_t kept = 0;
    for (std::size_t index = 0; index < group.size(); ++index) {
        if (lent[index]) continue;
        if (kept != index) group[kept] = std::move(group[index]);
        ++kept;
    }
    group.resize(kept);
}

std::vector<Group> attach_scripts(std::vector<Group> groups) {
    // Runs that move to the baseline of their base, as scripts or as text. They leave their own
    // once every base is found, among the glyphs as the baselines first held them.
    std::vector<std::pair<std::size_t, PdfGlyph>> scripts;
    std::vector<std::vector<bool>> lent(groups.size());
    ScriptLines lines{groups, {}};
    for (const Group& group : groups)
        lines.largest.push_back(std::ranges::max(group, {}, &PdfGlyph::size).size);
    for (std::size_t index = 0; index < groups.size(); ++index) {
        for (std::span<const PdfGlyph> rest = groups[index]; !rest.empty();) {
            const auto run = leading_run(rest);
            // A script follows its base, or, with none before it, leads the text after it.
            const auto before = find_base(lines, index, run);
            const auto base = before ? before : find_follower(lines, index, run);
            if (base && is_script_of(*base->glyph, run.front())) {
                const double along =
                    before ? base->glyph->end() : leading_script_start(*base->glyph, run);
                scripts.emplace_back(base->group, as_script(*base->glyph, run, along));
            } else if (base) {
                for (const PdfGlyph& glyph : run)
                    scripts.emplace_back(base->group, glyph);
            }
            if (base) {
                std::vector<bool>& marked = lent[index];
                marked.resize(groups[index].size());
                const auto first = marked.begin() + (run.data() - groups[index].data());
                std::fill(first, first + static_cast<std::ptrdiff_t>(run.size()), true);
            }
            rest = rest.subspan(run.size());
        }
    }
    for (std::size_t index = 0; index < groups.size(); ++index)
        take_out(groups[index], lent[index]);
    for (auto& [index, script] : scripts)
        groups[index].push_back(std::move(script));
    for (Group& group : groups)
        sort_along(group);
    // A baseline that lent all its glyphs is no line of the page: it shows no gutter.
    std::erase_if(groups, [](const Group& group) { return group.empty(); });
    return groups;
}

// Specks

/// What is worked out once for each glyph of a baseline.
struct Mark {
    /// Whether its text is white space only.
    bool blank = false;
    /// Whether it is part of a speck.
    bool speck = false;
};
using Marks = std::vector<Mark>;

/// Marks each glyph of a group that is part of a speck: a word of text that is not painted, of
/// one or two glyphs without a letter or a digit, as dust on a scan becomes in its text layer. A
/// speck does not show where the text of a column lies.
void mark_specks(const Group& group, Marks& marks) {
    std::size_t begin = 0;
    // Whether the word from `begin` up to `end` is a speck.
    const auto close_word = [&](std::size_t end) {
        const auto word = std::span(group).subspan(begin, end - begin);
        const bool speck = !word.empty() && word.size() <= kMaxSpeckGlyphs &&
                           std::ranges::all_of(word, [](const PdfGlyph& glyph) {
                               return glyph.invisible &&
                                      std::ranges::none_of(CodePoints(glyph.text), is_alphanumeric);
                           });
        if (speck) {
            for (Mark& mark : std::span(marks).subspan(begin, end - begin))
                mark.speck = true;
        }
        return speck;
    };
    // Positions along a line that runs leftwards or up the page lie below 0.
    double reach = -std::numeric_limits<double>::infinity();
    for (std::size_t index = 0; index < group.size(); ++index) {
        const PdfGlyph& glyph = group[index];
        if (marks[index].blank) {
            // The white space after a word belongs to it.
            marks[index].speck = close_word(index);
            begin = index + 1;
        } else if (index > begin && glyph.along - reach > kWordGap * glyph.size) {
            close_word(index);
            begin = index;
        }
        reach = std::max(reach, glyph.end());
    }
    close_word(group.size());
}

Marks marks_of(const Group& group) {
    Marks marks(group.size());
    for (std::size_t index = 0; index < group.size(); ++index)
        marks[index].blank = is_blank(group[index].text);
    mark_specks(group, marks);
    return marks;
}

// Gutters

/// A stretch of a baseline without ink.
struct Gap {
    double from;
    double to;
    /// Of the smaller text beside it.
    double size;

    [[nodiscard]] double width() const { return to - from; }
    [[nodiscard]] double middle() const { return (from + to) / 2; }
    [[nodiscard]] bool contains(double x) const { return from < x && x < to; }
    /// Wide enough to be a gutter where a few baselines around it show one.
    [[nodiscard]] bool is_wide() const { return width() >= kGutterWidth * size; }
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
    /// As narrow as a gutter may be, from the left; each ends before the next starts.
    std::vector<Gap> gaps;
    /// Those of `gaps` where a gutter wider than a word space may pass: the wide ones after
    /// enough text, and those that the baseline shows as gutters itself.
    std::vector<Gap> wide_gaps;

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
        if (gap->from - text_start >= least_text ||
            (gap->width() > kColumnGap * gap->size && text_end - gap->to >= least_text)) {
            taken.push_back(*gap);
            text_start = gap->to;
        }
    }
    return taken;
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
    for (std::size_t index = 0; index < group.size(); ++index) {
        if (marks[index].speck) continue;
        const PdfGlyph& glyph = group[index];
        const bool blank = marks[index].blank && !glyph.invisible;
        const double size = std::min(glyph.size, ink_size);
        if (!blank && !ink_end) {
            span.begin = glyph.along;
        } else if (!blank && glyph.along - *ink_end >= kNarrowGutterWidth * size &&
                   glyph.along - reach > kWordGap * glyph.size) {
            span.gaps.push_back({*ink_end, glyph.along, size});
        }
        reach = std::max(reach, glyph.end());
        if (!blank) {
            span.size = std::max(span.size, glyph.size);
            ink_end = std::max(ink_end.value_or(glyph.end()), glyph.end());
            ink_size = glyph.size;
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
    // the text around: what lies beyond it is set apart, and its text may cross the gutter.
    const auto set_apart = [&](std::size_t upper, std::size_t lower) {
        return spans[lower].baseline - spans[upper].baseline >
               kMaxLineStep * std::max(spans[upper].size, spans[lower].size);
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
    // Two lines set apart from all else show a gutter to each other where the other's gap lies
    // within this one's, as a short paragraph at the top of each column over a figure across both.
    if (gap.is_wide() && end - begin == 2 && count(Passage::Through) == 1) {
        const InkSpan& other = spans[own == begin ? end - 1 : begin];
        if (passes_within(other.wide_gaps, gap)) return 1;
    }
    if (const auto support = gutter_on_one_side(spans, own, gap, -1)) return support;
    return gutter_on_one_side(spans, own, gap, 1);
}

/// The gaps of a baseline that are gutters, each after enough text since the last one. The text
/// counts from the last gutter, not from any wide gap, since a loose space after a full stop may
/// come just before the gutter; of two gutters too close together, the one that the baselines
/// show more clearly is taken, as where a short equation number stands between its equation and
/// the gutter, and a wide one over a narrow one, as after the number of an entry in a list; where
/// they show both alike, the wider, as a loose space before the last word of a column's line is
/// narrower than the gutter after it.
std::vector<Gap> gutters_of(std::span<const InkSpan> spans, std::size_t own) {
    struct Found {
        Gap gap;
        std::size_t support;
    };
    std::vector<Found> found;
    for (const Gap& gap : spans[own].gaps) {
        const auto support = gutter_support(spans, own, gap);
        if (!support) continue;
        const auto text_after = [&](std::size_t count) {
            return gap.from - (count == 0 ? spans[own].begin : found[count - 1].gap.to) >=
                   kMinTextBeforeGutter * gap.size;
        };
        if (text_after(found.size())) {
            found.push_back({gap, *support});
        } else if (!found.empty() && text_after(found.size() - 1) &&
                   std::tuple(gap.is_wide(), *support, gap.width()) >
                       std::tuple(found.back().gap.is_wide(), found.back().support,
                                  found.back().gap.width())) {
            found.back() = {gap, *support};
        }
    }
    std::vector<Gap> gutters;
    for (const Found& gutter : found)
        gutters.push_back(gutter.gap);
    return gutters;
}

/// A gutter that a baseline shows is a passage for the baselines around it too, though loose
/// spaces before it on its line keep it out of its wide gaps: so the first lines of columns under
/// text across the page, beside a justified line, find their gutter. Gives the gutters that each
/// baseline shows once they are open.
std::vector<std::vector<Gap>> open_shown_gutters(std::vector<InkSpan>& spans) {
    std::vector<std::vector<Gap>> shown(spans.size());
    for (std::size_t index = 0; index < spans.size(); ++index)
        shown[index] = gutters_of(spans, index);
    std::vector<std::size_t> opened;
    for (std::size_t index = 0; index < spans.size(); ++index) {
        std::vector<Gap>& wide = spans[index].wide_gaps;
        std::vector<Gap> added;
        for (const Gap& gap : shown[index]) {
            if (!std::ranges::binary_search(wide, gap.from, {}, &Gap::from)) added.push_back(gap);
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
    return shown;
}

/// For each baseline, the starts of the text that lies beyond a gutter.
std::vector<std::vector<double>> gutter_ends(const std::vector<Group>& groups,
                                             const std::vector<Marks>& marks) {
    std::vector<InkSpan> spans;
    for (std::size_t index = 0; index < groups.size(); ++index)
        spans.push_back(ink_span(groups[index], marks[index]));
    const std::vector<std::vector<Gap>> gutters = open_shown_gutters(spans);
    std::vector<std::vector<double>> ends(groups.size());
    for (std::size_t index = 0; index < spans.size(); ++index) {
        for (const Gap& gap : gutters[index])
            ends[index].push_back(gap.to);
    }
    return ends;
}

// Segments

/// Builds the segments of one baseline after another.
class SegmentWriter {
public:
    void start_group(std::size_t group) {
        group_ = group;
        open_ = false;
    }

    /// `parted` starts a new segment whatever the gap. The ink of a `speck` counts only in a
    /// segment of nothing else, which joins another of its baseline where there is one. A `blank`
    /// glyph's text is white space only.
    void add(const PdfGlyph& glyph, bool parted, bool speck, bool blank) {
        const double gap = glyph.along - reach_;
        // Larger text that follows small type only after a gutter's width starts a segment of
        // its own, as a line after its number in the gutter, where the number stands alone or
        // after the line of the column beside it.
        const auto is_small = [&](double size) {
            return size > 0 && size <= kScriptSize.high * glyph.size;
        };
        const bool after_number = open_ && gap >= kGutterWidth * glyph.size &&
                                  (is_small(text_size_) || is_small(small_since_));
        if (!open_ || parted || gap > kColumnGap * glyph.size || after_number) {
            segments_.push_back({"", Box::of_nothing(), glyph.size, group_, glyph.angle});
            speck_boxes_.push_back(Box::of_nothing());
            open_ = true;
            inked_ = false;
            uneven_ = false;
            reach_ = glyph.end();
            text_size_ = 0;
            small_since_ = 0;
        } else if (gap > kWordGap * glyph.size && !is_white_space(last_character(text())) &&
                   !is_white_space(first_character(glyph.text)) && !joins_cjk(text(), glyph.text)) {
            segments_.back().text += ' ';
        }
        TextSegment& segment = segments_.back();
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
            segment.end_size = glyph.size;
            Box& box = speck ? speck_boxes_.back() : segment.box;
            box.include({glyph.along, glyph.across - kAscent * glyph.size});
            box.include({glyph.end(), glyph.across + kDescent * glyph.size});
        }
    }

    std::vector<TextSegment> finish() && {
        const auto has_ink = [](const TextSegment& segment) {
            return segment.box.x0 <= segment.box.x1;
        };
        std::vector<TextSegment> kept;
        for (std::size_t index = 0; index < segments_.size(); ++index) {
            TextSegment& segment = segments_[index];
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

    /// Keeps the pitch of the open segment while its glyphs with ink all advance alike.
    void add_pitch(TextSegment& segment, const PdfGlyph& glyph) {
        uneven_ =
            uneven_ || glyph.invisible || is_cjk(first_character(glyph.text)) ||
            (inked_ && std::abs(glyph.advance - segment.pitch) > kPitchTolerance * glyph.size);
        segment.pitch = uneven_ ? 0 : glyph.advance;
        inked_ = true;
    }

    std::vector<TextSegment> segments_;
    /// Of the specks of each segment.
    std::vector<Box> speck_boxes_;
    std::size_t group_ = 0;
    bool open_ = false;
    /// Whether the open segment has a glyph with ink, and one that advances unlike the others.
    bool inked_ = false;
    bool uneven_ = false;
    /// Where the last glyph of the open segment ends, white space included.
    double reach_ = 0;
    /// Of the open segment's largest glyph, and of the largest in the smaller type that has
    /// followed it, if any.
    double text_size_ = 0;
    double small_since_ = 0;
};

}  // namespace

std::vector<TextSegment> build_segments(std::span<const PdfGlyph> glyphs) {
    const std::optional<std::vector<PdfGlyph>> turned = share_directions(glyphs);
    const std::vector<Group> groups =
        attach_scripts(group_by_baseline(turned ? std::span<const PdfGlyph>(*turned) : glyphs));
    std::vector<Marks> marks;
    for (const Group& group : groups)
        marks.push_back(marks_of(group));
    const std::vector<std::vector<double>> gutters = gutter_ends(groups, marks);
    SegmentWriter writer;
    for (std::size_t index = 0; index < groups.size(); ++index) {
        writer.start_group(index);
        auto next_gutter = gutters[index].begin();
        for (std::size_t glyph = 0; glyph < groups[index].size(); ++glyph) {
            const PdfGlyph& placed = groups[index][glyph];
            const auto [blank, speck] = marks[index][glyph];
            const bool parted =
                next_gutter != gutters[index].end() && !blank && placed.along >= *next_gutter;
            if (parted) ++next_gutter;
            writer.add(placed, parted, speck, blank);
        }
    }
    return std::move(writer).finish();
}

std::int32_t turn_from(std::int32_t from, std::int32_t to) {
    constexpr std::int32_t kTenthsPerTurn = 3600;
    const std::int32_t turn = ((to - from) % kTenthsPerTurn + kTenthsPerTurn) % kTenthsPerTurn;
    return turn > kTenthsPerTurn / 2 ? turn - kTenthsPerTurn : turn;
}

bool is_unspaced_cjk(char32_t c) {
    return is_cjk(c) && !is_hangul(c);
}

bool joins_cjk(std::string_view before, std::string_view after) {
    return is_unspaced_cjk(last_character(before)) && is_unspaced_cjk(first_character(after));
}

}  // namespace talvine::pdf
