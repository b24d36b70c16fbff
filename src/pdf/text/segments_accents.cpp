#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/unicode.hpp"
#include "pdf/text/segments.hpp"
#include "pdf/text/segments_steps.hpp"

namespace talvine::pdf::segment_steps {
namespace {

/// A spacing accent, with the combining mark that it stands for.
struct SpacingAccent {
    char32_t spacing;
    char32_t combining;
    /// Set under its letter, as a cedilla, rather than over it.
    bool below = false;
};

constexpr SpacingAccent kSpacingAccents[] = {
    {U'`', 0x0300},         {0x02CB, 0x0300},       {0x00B4, 0x0301}, {0x02CA, 0x0301},
    {U'^', 0x0302},         {0x02C6, 0x0302},       {U'~', 0x0303},   {0x02DC, 0x0303},
    {0x00AF, 0x0304},       {0x02C9, 0x0304},       {0x02D8, 0x0306}, {0x02D9, 0x0307},
    {0x00A8, 0x0308},       {0x02DA, 0x030A},       {0x02DD, 0x030B}, {0x02C7, 0x030C},
    {0x00B8, 0x0327, true}, {0x02DB, 0x0328, true},
};

/// The accent that a glyph's text looks like, if any, whether its font names it an accent or not.
std::optional<SpacingAccent> mark_of(const PdfGlyph& glyph) {
    const std::string_view text = glyph.text;
    if (text.empty()) return std::nullopt;
    const Decoded first = decode_at(text, 0);
    if (first.length != text.size()) return std::nullopt;
    for (const SpacingAccent& accent : kSpacingAccents) {
        if (accent.spacing == first.code_point) return accent;
    }
    return std::nullopt;
}

/// The accent that a glyph is, if any. The ASCII characters that look like accents are accents
/// only where the font names them so: the backtick of a typewriter face is none.
std::optional<SpacingAccent> accent_of(const PdfGlyph& glyph) {
    if (glyph.text.size() == 1 && !glyph.named_accent) return std::nullopt;
    return mark_of(glyph);
}

bool is_combining_mark(char32_t c) {
    return c >= 0x0300 && c <= 0x036F;
}

/// Whether an accent over `c` makes a letter of its alphabet: Latin, Greek and Cyrillic, and the
/// letters of mathematics.
bool takes_accents(char32_t c) {
    const bool modifier = c >= 0x02B0 && c <= 0x02FF;
    const bool alphabet = c < 0x0530 || (c >= 0x1E00 && c <= 0x1FFF) ||
                          (c >= 0x2C60 && c <= 0x2C7F) || (c >= 0xA720 && c <= 0xA7FF) ||
                          (c >= 0x1D400 && c <= 0x1D7FF);
    return alphabet && !modifier && is_alphabetic(c);
}

/// Whether a glyph is one letter, with any combining marks after it.
bool is_letter(const PdfGlyph& glyph) {
    bool first = true;
    for (const char32_t c : CodePoints(glyph.text)) {
        if (first ? !takes_accents(c) : !is_combining_mark(c)) return false;
        first = false;
    }
    return !first;
}

double middle(const PdfGlyph& glyph) {
    return glyph.along + glyph.advance / 2;
}

/// Whether `accent`, an accent of that kind, stands over `letter`, or under it, rather than
/// beside it.
bool stands_over(const PdfGlyph& accent, const SpacingAccent& kind, const PdfGlyph& letter) {
    if (letter.advance <= 0 || accent.invisible != letter.invisible ||
        accent.advance > kMaxAccentWidth * letter.advance ||
        std::abs(accent.size - letter.size) > kAccentSizeTolerance * letter.size ||
        std::abs(middle(accent) - middle(letter)) > kMaxAccentOffset * letter.advance) {
        return false;
    }
    const double rise = letter.across - accent.across;
    return kind.below ? rise <= kMaxAccentShift * letter.size
                      : rise >= -kMaxAccentShift * letter.size;
}

/// An accent and the letter that it stands over.
struct Placed {
    std::size_t letter;
    std::size_t accent;
    SpacingAccent kind;
};

/// Combining marks over a dotless i or j stand for the dot: an accent takes its place.
std::string dotted(std::string_view letter) {
    if (letter.starts_with("\u0131")) return "i" + std::string(letter.substr(2));
    if (letter.starts_with("\u0237")) return "j" + std::string(letter.substr(2));
    return std::string(letter);
}

/// Whether `accent` is the accent before it over the same letter drawn again at its height, as
/// bold is overprinted, which reads as one; one stacked over another of its kind is a mark of
/// its own.
bool drawn_again(const PdfGlyph& before, const SpacingAccent& before_kind, const PdfGlyph& accent,
                 const SpacingAccent& kind) {
    return before_kind.combining == kind.combining &&
           std::abs(before.across - accent.across) <= kMaxAccentShift * accent.size;
}

/// Whether a glyph is one Chinese or Japanese character.
bool is_cjk_character(const PdfGlyph& glyph) {
    const Decoded first = decode_at(glyph.text, 0);
    return first.length == glyph.text.size() && is_cjk_letter(first.code_point);
}

/// Whether `accent` reaches further over a glyph beside `line[index]` than an accent of that
/// glyph alone overhangs its neighbours: a wide accent over several letters.
bool covers_neighbours(const Group& line, std::size_t index, const PdfGlyph& accent) {
    const auto covered = [&](const PdfGlyph& other) {
        const double shared =
            std::min(accent.end(), other.end()) - std::max(accent.along, other.along);
        return !is_blank(other.text) && other.advance > 0 &&
               shared > kMaxAccentOverhang * other.advance;
    };
    return (index > 0 && covered(line[index - 1])) ||
           (index + 1 < line.size() && covered(line[index + 1]));
}

/// The indices of the glyphs of `group` that are accents standing alone on it: every glyph with
/// ink within a column's gap of them, on either side, is an accent set over a letter as well.
std::vector<std::size_t> lone_marks(const Group& group) {
    std::vector<std::size_t> found;
    for (const Piece& piece : runs_apart(group)) {
        const auto run = std::span(group).subspan(piece.first, piece.end - piece.first);
        const bool alone = std::ranges::all_of(run, [](const PdfGlyph& glyph) {
            const std::optional<SpacingAccent> mark = mark_of(glyph);
            return is_blank(glyph.text) || (mark && !mark->below);
        });
        for (std::size_t index = piece.first; alone && index < piece.end; ++index) {
            if (!is_blank(group[index].text)) found.push_back(index);
        }
    }
    return found;
}

/// A mark alone on its baseline, and the letter of another baseline that it stands over.
struct Raised {
    std::size_t mark_group;
    std::size_t mark;
    std::size_t group;
    std::size_t letter;
    /// How far over the letter's baseline the mark stands.
    double rise;
    SpacingAccent kind;
};

/// The letter of a baseline near `own` that the accent at `index` of it stands over, a little
/// above the letter's baseline, the nearest where several baselines have one; nothing where it
/// stands over no letter, or over several.
std::optional<Raised> letter_under(const std::vector<Group>& groups, std::size_t own,
                                   std::size_t index, const SpacingAccent& kind) {
    const PdfGlyph& mark = groups[own][index];
    std::optional<Raised> best;
    double best_off = 0;
    const std::size_t last = std::min(groups.size(), own + kBaselineReach + 1);
    for (std::size_t other = own - std::min(own, kBaselineReach); other < last; ++other) {
        const Group& line = groups[other];
        if (other == own || line.empty() || line.front().angle != mark.angle) continue;
        const auto after = static_cast<std::size_t>(
            std::ranges::upper_bound(line, middle(mark), {}, &PdfGlyph::along) - line.begin());
        const std::size_t end = std::min(line.size(), after + 1);
        for (std::size_t at = after - std::min(after, kAccentReach); at < end; ++at) {
            const PdfGlyph& letter = line[at];
            const double rise = letter.across - mark.across;
            const double off = std::abs(middle(mark) - middle(letter));
            if (rise > kMaxAccentRaise * letter.size ||
                !(is_letter(letter) || is_cjk_character(letter)) ||
                !stands_over(mark, kind, letter) || covers_neighbours(line, at, mark) ||
                (best && (rise > best->rise || (rise == best->rise && off >= best_off)))) {
                continue;
            }
            best = Raised{own, index, other, at, rise, kind};
            best_off = off;
        }
    }
    return best;
}

}  // namespace

void join_raised_accents(std::vector<Group>& groups) {
    std::vector<Raised> raised;
    for (std::size_t own = 0; own < groups.size(); ++own) {
        for (const std::size_t index : lone_marks(groups[own])) {
            const std::optional<SpacingAccent> kind = mark_of(groups[own][index]);
            if (const std::optional<Raised> found = letter_under(groups, own, index, *kind))
                raised.push_back(*found);
        }
    }
    if (raised.empty()) return;
    // The marks of a letter from the letter upwards.
    std::ranges::sort(raised, [](const Raised& a, const Raised& b) {
        return std::tie(a.group, a.letter, a.rise) < std::tie(b.group, b.letter, b.rise);
    });
    std::vector<std::pair<std::size_t, PdfGlyph>> set_after;
    std::vector<std::vector<bool>> taken(groups.size());
    const Raised* before = nullptr;
    for (const Raised& each : raised) {
        const PdfGlyph& mark = groups[each.mark_group][each.mark];
        PdfGlyph& letter = groups[each.group][each.letter];
        letter.reach_over(mark.ink_top(), mark.ink_foot());
        if (taken[each.mark_group].empty())
            taken[each.mark_group].resize(groups[each.mark_group].size());
        taken[each.mark_group][each.mark] = true;
        const bool again =
            before && before->group == each.group && before->letter == each.letter &&
            drawn_again(groups[before->mark_group][before->mark], before->kind, mark, each.kind);
        before = &each;
        if (again || is_cjk_character(letter)) continue;
        if (accent_of(mark)) {
            letter.text = with_marks(dotted(letter.text), std::u32string(1, each.kind.combining));
            continue;
        }
        // A mark that its font does not name an accent follows its letter, within it, so that it
        // parts no word.
        constexpr double kUp = std::numeric_limits<double>::infinity();
        PdfGlyph after = mark;
        after.across = letter.across;
        after.reach_up = 0;
        after.reach_down = 0;
        after.reach_over(mark.ink_top(), -kUp);
        after.along = std::max(std::nextafter(letter.along, kUp),
                               std::min(mark.along, std::nextafter(letter.end(), -kUp)));
        after.advance = std::max(0.0, letter.end() - after.along);
        set_after.emplace_back(each.group, std::move(after));
    }
    for (std::size_t own = 0; own < groups.size(); ++own) {
        if (!taken[own].empty()) drop_taken(groups[own], taken[own]);
    }
    for (auto& [own, glyph] : set_after)
        groups[own].push_back(std::move(glyph));
    for (const auto& [own, glyph] : set_after)
        sort_along(groups[own]);
}

bool is_accent_of(const PdfGlyph& glyph, const PdfGlyph& letter) {
    const std::optional<SpacingAccent> kind = accent_of(glyph);
    return kind && is_letter(letter) && stands_over(glyph, *kind, letter);
}

std::string with_marks(std::string_view base, std::u32string_view marks) {
    std::string text(base);
    for (const char32_t mark : marks)
        append_utf8(text, mark);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* composition = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return text;
    std::string composed;
    icu::StringByteSink<std::string> sink(&composed);
    composition->normalizeUTF8(0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())),
                               sink, nullptr, status);
    return U_SUCCESS(status) ? composed : text;
}

void join_accents_to_letters(std::vector<Group>& groups) {
    std::vector<Placed> placed;
    for (Group& group : groups) {
        placed.clear();
        for (std::size_t index = 0; index < group.size(); ++index) {
            const std::optional<SpacingAccent> kind = accent_of(group[index]);
            if (!kind) continue;
            const PdfGlyph& accent = group[index];
            std::optional<std::size_t> best;
            const std::size_t last = std::min(group.size(), index + kAccentReach + 1);
            for (std::size_t other = index - std::min(index, kAccentReach); other < last; ++other) {
                if (other == index || !is_letter(group[other]) ||
                    !stands_over(accent, *kind, group[other])) {
                    continue;
                }
                const auto off = [&](std::size_t letter) {
                    return std::abs(middle(accent) - middle(group[letter]));
                };
                if (!best || off(other) < off(*best)) best = other;
            }
            if (best) placed.push_back({*best, index, *kind});
        }
        if (placed.empty()) continue;
        // The marks of a letter from the letter outwards: an accent stacked over another comes
        // after it.
        std::ranges::sort(placed, [&](const Placed& a, const Placed& b) {
            if (a.letter != b.letter) return a.letter < b.letter;
            const double rise_a = group[a.letter].across - group[a.accent].across;
            const double rise_b = group[b.letter].across - group[b.accent].across;
            return (a.kind.below ? -rise_a : rise_a) < (b.kind.below ? -rise_b : rise_b);
        });
        std::vector<bool> taken(group.size(), false);
        for (auto from = placed.begin(); from != placed.end();) {
            const auto to = std::find_if(from, placed.end(), [&](const Placed& next) {
                return next.letter != from->letter;
            });
            std::u32string marks;
            bool over = false;
            for (auto at = from; at != to; ++at) {
                taken[at->accent] = true;
                over = over || !at->kind.below;
                const bool again =
                    at != from && drawn_again(group[std::prev(at)->accent], std::prev(at)->kind,
                                              group[at->accent], at->kind);
                if (!again) marks += at->kind.combining;
            }
            PdfGlyph& letter = group[from->letter];
            letter.text = with_marks(over ? dotted(letter.text) : letter.text, marks);
            for (auto at = from; at != to; ++at)
                letter.reach_over(group[at->accent].ink_top(), group[at->accent].ink_foot());
            from = to;
        }
        drop_taken(group, taken);
    }
}

}  // namespace talvine::pdf::segment_steps
