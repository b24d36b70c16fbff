#include "pdf/text/segments.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <tuple>
#include <utility>

#include "base/unicode.hpp"
#include "base/utf.hpp"

namespace talvine::pdf {
namespace {

/// The glyphs of one baseline.
using Group = std::vector<PdfGlyph>;

struct Range {
    double low;
    double high;

    [[nodiscard]] bool contains(double value, double unit) const {
        return value >= low * unit && value <= high * unit;
    }
};

// In font sizes.
constexpr double kBaselineTolerance = 0.3;
constexpr double kWordGap = 0.15;
constexpr double kMaxGapInScript = 0.5;
constexpr double kSizeToleranceInScript = 0.15;
constexpr Range kScriptShift{0.2, 0.85};
constexpr Range kScriptSize{0.35, 0.86};
constexpr Range kScriptGap{-0.2, 0.55};

/// How many baselines away, and how many glyphs back, the base of a script is looked for.
constexpr std::size_t kBaselineReach = 2;
constexpr std::ptrdiff_t kGlyphReach = 3;
/// What a script's shift counts, against its gap, in choosing between bases.
constexpr double kShiftWeight = 0.1;

/// A CJK character weighs 2, white space nothing and any other character 1.
constexpr std::size_t kSubstantialWeight = 12;

bool is_cjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x323AF);
}

char32_t first_character(std::string_view text) {
    return decode_at(text, 0).code_point;
}

char32_t last_character(std::string_view text) {
    return decode_before(text, text.size()).code_point;
}

void sort_along(Group& group) {
    std::ranges::stable_sort(group, {}, &PdfGlyph::along);
}

bool shares_baseline(const PdfGlyph& first, const PdfGlyph& glyph) {
    return first.angle == glyph.angle && std::abs(first.across - glyph.across) <=
                                             kBaselineTolerance * std::min(first.size, glyph.size);
}

std::vector<Group> group_by_baseline(std::vector<PdfGlyph> glyphs) {
    std::ranges::stable_sort(glyphs, {}, [](const PdfGlyph& glyph) {
        return std::tuple(glyph.angle, glyph.across, glyph.along);
    });
    std::vector<Group> groups;
    for (PdfGlyph& glyph : glyphs) {
        if (groups.empty() || !shares_baseline(groups.back().front(), glyph)) groups.emplace_back();
        groups.back().push_back(std::move(glyph));
    }
    std::ranges::for_each(groups, sort_along);
    return groups;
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

/// How badly `script` fits as a script of `base`; nothing when it cannot be one.
std::optional<double> script_score(const PdfGlyph& base, const PdfGlyph& script) {
    const double shift = std::abs(script.across - base.across);
    const double gap = script.along - base.end();
    if (base.angle != script.angle || !kScriptShift.contains(shift, base.size) ||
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

std::optional<Base> find_base(const std::vector<Group>& groups, std::size_t own_group,
                              const PdfGlyph& script) {
    std::optional<Base> best;
    const std::size_t end = std::min(own_group + kBaselineReach + 1, groups.size());
    for (std::size_t index = own_group - std::min(own_group, kBaselineReach); index < end;
         ++index) {
        if (index == own_group) continue;
        const Group& group = groups[index];
        const auto after = std::ranges::upper_bound(group, script.along, {}, &PdfGlyph::along);
        for (const PdfGlyph& glyph :
             std::span(after - std::min(after - group.begin(), kGlyphReach), after)) {
            const auto score = script_score(glyph, script);
            if (score && (!best || *score < best->score)) best = Base{&glyph, index, *score};
        }
    }
    return best;
}

/// A run as one glyph on the baseline of its base.
PdfGlyph as_script(const PdfGlyph& base, std::span<const PdfGlyph> run) {
    PdfGlyph script = base;
    script.text = base.across > run.front().across ? "^{" : "_{";
    for (const PdfGlyph& glyph : run)
        script.text += glyph.text;
    script.text += '}';
    script.along = base.end();
    script.advance = std::max(0.0, run.back().end() - base.end());
    return script;
}

std::vector<Group> attach_scripts(const std::vector<Group>& groups) {
    std::vector<Group> result(groups.size());
    std::vector<std::pair<std::size_t, PdfGlyph>> scripts;
    for (std::size_t index = 0; index < groups.size(); ++index) {
        for (std::span<const PdfGlyph> rest = groups[index]; !rest.empty();) {
            const auto run = leading_run(rest);
            if (const auto base = find_base(groups, index, run.front())) {
                scripts.emplace_back(base->group, as_script(*base->glyph, run));
            } else {
                result[index].insert(result[index].end(), run.begin(), run.end());
            }
            rest = rest.subspan(run.size());
        }
    }
    for (auto& [index, script] : scripts)
        result[index].push_back(std::move(script));
    std::ranges::for_each(result, sort_along);
    return result;
}

// Segments

bool needs_space(const TextSegment& segment, const PdfGlyph& glyph) {
    return glyph.along - segment.box.x1 > kWordGap * glyph.size &&
           !is_white_space(last_character(segment.text)) &&
           !is_white_space(first_character(glyph.text)) && !joins_cjk(segment.text, glyph.text);
}

void add_glyph(std::vector<TextSegment>& segments, std::size_t group, const PdfGlyph& glyph) {
    if (segments.empty() || segments.back().group != group ||
        glyph.along - segments.back().box.x1 > kColumnGap * glyph.size) {
        segments.push_back({"", Box::of_nothing(), glyph.size, group, glyph.angle});
    } else if (needs_space(segments.back(), glyph)) {
        segments.back().text += ' ';
    }
    TextSegment& segment = segments.back();
    segment.text += glyph.text;
    segment.box.include({glyph.along, glyph.across - kAscent * glyph.size});
    segment.box.include({glyph.end(), glyph.across + kDescent * glyph.size});
}

}  // namespace

bool TextSegment::is_substantial() const {
    std::size_t weight = 0;
    for (const char32_t c : CodePoints(text)) {
        if (!is_white_space(c)) weight += is_cjk(c) ? 2 : 1;
        if (weight >= kSubstantialWeight) return true;
    }
    return false;
}

std::vector<TextSegment> build_segments(std::vector<PdfGlyph> glyphs) {
    const std::vector<Group> groups = attach_scripts(group_by_baseline(std::move(glyphs)));
    std::vector<TextSegment> segments;
    for (std::size_t index = 0; index < groups.size(); ++index) {
        for (const PdfGlyph& glyph : groups[index])
            add_glyph(segments, index, glyph);
    }
    return segments;
}

bool joins_cjk(std::string_view before, std::string_view after) {
    return is_cjk(last_character(before)) && is_cjk(first_character(after));
}

}  // namespace talvine::pdf
