#include "pdf/text/segments_steps.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <numbers>
#include <numeric>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "pdf/text/segments.hpp"

namespace talvine::pdf::segment_steps {
namespace {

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

/// Whether `glyph` is a letter of a word of `line` that is set a little off its baseline, nearer
/// it than a line is to the next: of the size of the letter before it and touching it, as the
/// lowered "E" of the TeX logo, before a letter that it touches too; or a letter smaller, raised
/// and tucked under the letter before it, as the "A" of the LaTeX logo under its "L", before one
/// that it touches, as near the line as the letters of a line lie to its first. A script never
/// reaches back over the letter that it belongs to. Where `stray`, as a glyph of a baseline of a
/// few glyphs beside `line`, a letter as near may also end the word, with a word space or the end
/// of the line after it, as the lowered "ε" after "LaTeX 2", whose baseline the raised "A" before
/// it started.
bool sits_within_word(const Group& line, const PdfGlyph& glyph, bool stray) {
    const auto after = std::ranges::upper_bound(line, glyph.along, {}, &PdfGlyph::along);
    if (after == line.begin()) return false;
    const PdfGlyph& before = *std::prev(after);
    const auto near = [&](const PdfGlyph& letter) {
        return letter.angle == glyph.angle &&
               std::abs(letter.across - glyph.across) <= kMaxBaselineSpread * letter.size;
    };
    const auto alike = [&](const PdfGlyph& letter) {
        return std::abs(letter.size - glyph.size) <= kSizeToleranceInScript * letter.size;
    };
    const auto touches = [&](const PdfGlyph& letter, double gap) {
        return near(letter) && gap >= -kMaxKern * letter.size && gap <= kWordGap * letter.size;
    };
    const double gap_before = glyph.along - before.end();
    const bool level = std::abs(before.across - glyph.across) <= kBaselineTolerance * before.size &&
                       is_alphabetic(decode_at(glyph.text, 0).code_point);
    // Raised: a subscript may be kerned under a slanted letter before it.
    const bool tucked = level && glyph.across < before.across && glyph.size < before.size &&
                        glyph.size >= kMinTuckedShare * before.size &&
                        gap_before < -kMaxKern * before.size &&
                        gap_before >= -kMaxTuck * before.size;
    if (!tucked && !(alike(before) && touches(before, gap_before))) return false;
    const bool ends_word = stray && !tucked && level;
    if (after == line.end()) return ends_word;
    const double gap_after = after->along - glyph.end();
    if (touches(*after, gap_after) && (tucked || alike(*after))) return true;
    return ends_word && gap_after > kWordGap * glyph.size;
}

/// By how much of a place's own size a band across the baselines is widened, well beyond what
/// rounding can move a glyph's distance from a letter.
constexpr double kBandHair = 1e-9;

/// Moves each glyph that is a letter of a word of a baseline just before or after its own into
/// that word, on that baseline, so that the line's extent is that of its text. The lines of a
/// column beside it may lie between them.
void join_letters_off_baseline(std::vector<Group>& groups) {
    // Across each baseline, the band within which a glyph lies near enough to one of its
    // letters to sit within its words: most glyphs of a page lie far from the baselines around
    // their own, which need not be searched for them. The band is widened by a hair, so that it
    // holds whatever the letters' own test would take, however that rounds.
    struct Band {
        double low = std::numeric_limits<double>::infinity();
        double high = -std::numeric_limits<double>::infinity();

        void take(const PdfGlyph& glyph) {
            const double spread = kMaxBaselineSpread * std::abs(glyph.size);
            const double hair = kBandHair * (1 + std::abs(glyph.across) + spread);
            low = std::min(low, glyph.across - spread - hair);
            high = std::max(high, glyph.across + spread + hair);
        }
        [[nodiscard]] bool holds(double across) const { return across >= low && across <= high; }
    };
    std::vector<Band> bands(groups.size());
    for (std::size_t group = 0; group < groups.size(); ++group) {
        for (const PdfGlyph& glyph : groups[group])
            bands[group].take(glyph);
    }
    for (std::size_t group = 0; group < groups.size(); ++group) {
        const auto moved = [&](PdfGlyph& glyph) {
            for (std::size_t reach = 1; reach <= kBaselineReach; ++reach) {
                for (const std::size_t other : {group - reach, group + reach}) {
                    // Past either end, `other` wraps round to beyond the last group.
                    if (other >= groups.size() || !bands[other].holds(glyph.across) ||
                        !sits_within_word(groups[other], glyph,
                                          groups[group].size() <= kMaxStrayGlyphs &&
                                              groups[group].size() < groups[other].size())) {
                        continue;
                    }
                    Group& line = groups[other];
                    const auto at =
                        std::ranges::upper_bound(line, glyph.along, {}, &PdfGlyph::along);
                    glyph.across = std::prev(at)->across;
                    bands[other].take(glyph);
                    line.insert(at, std::move(glyph));
                    return true;
                }
            }
            return false;
        };
        std::erase_if(groups[group], moved);
    }
    std::erase_if(groups, [](const Group& group) { return group.empty(); });
}

}  // namespace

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
    join_letters_off_baseline(groups);
    return groups;
}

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

}  // namespace talvine::pdf::segment_steps
