#include "pdf/text/segments_steps.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include "base/unicode.hpp"
#include "core/document/prose.hpp"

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

/// A run as one glyph on the baseline of `base`, from `along` to the run's end. Its braces and
/// the mark before them are the import's notation; what it holds is the document's, written as
/// it stands.
PdfGlyph as_script(const PdfGlyph& base, std::span<const PdfGlyph> run, double along) {
    PdfGlyph script = base;
    script.text = document::as_notation(base.across > run.front().across ? "^{" : "_{");
    for (const PdfGlyph& glyph : run)
        script.text += glyph.text;
    script.text += document::as_notation("}");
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

}  // namespace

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

}  // namespace talvine::pdf::segment_steps
