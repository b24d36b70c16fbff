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
#include "core/document/prose.hpp"
#include "core/text/inline_parser.hpp"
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
    /// An accent only where its font names it so: an arrow is a relation of its own.
    bool named_only = false;
    /// The combining mark that it stands for set under a letter, as TeX lowers a macron under
    /// one; 0 where it has none.
    char32_t under = 0;
};

constexpr SpacingAccent kSpacingAccents[] = {
    {U'`', 0x0300, false, false, 0x0316},
    {0x02CB, 0x0300, false, false, 0x0316},
    {0x00B4, 0x0301, false, false, 0x0317},
    {0x02CA, 0x0301, false, false, 0x0317},
    {U'^', 0x0302, false, false, 0x032D},
    {0x02C6, 0x0302, false, false, 0x032D},
    {U'~', 0x0303, false, false, 0x0330},
    {0x02DC, 0x0303, false, false, 0x0330},
    {0x00AF, 0x0304, false, false, 0x0331},
    {0x02C9, 0x0304, false, false, 0x0331},
    {0x02D8, 0x0306, false, false, 0x032E},
    {0x02D9, 0x0307, false, false, 0x0323},
    {0x00A8, 0x0308, false, false, 0x0324},
    {0x02DA, 0x030A, false, false, 0x0325},
    {0x02DD, 0x030B},
    {0x02C7, 0x030C, false, false, 0x032C},
    {0x00B8, 0x0327, true},
    {0x02DB, 0x0328, true},
    {U'→', 0x20D7, false, true},
    // A font that maps the arrow over a vector to its combining mark names it an accent: it
    // stands where the arrow's glyph stands, before its letter as often as after it.
    {0x20D7, 0x20D7},
};

/// The accent that a glyph's text looks like, if any, whether its font names it an accent or not:
/// an arrow only where it does.
std::optional<SpacingAccent> mark_of(const PdfGlyph& glyph) {
    const std::string_view text = glyph.text;
    if (text.empty()) return std::nullopt;
    const Decoded first = decode_at(text, 0);
    if (first.length != text.size()) return std::nullopt;
    for (const SpacingAccent& accent : kSpacingAccents) {
        if (accent.spacing != first.code_point) continue;
        if (accent.named_only && !glyph.named_accent) return std::nullopt;
        return accent;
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

/// Whether the combining mark at `index` of `group` is a piece of a long one, as an arrow over
/// several letters that a font draws of many arrows over a vector, each touching the next: it
/// stands over no letter of its own.
bool is_piece_of_long_mark(const Group& group, std::size_t index) {
    const PdfGlyph& mark = group[index];
    const auto touches = [&](std::size_t other) {
        const PdfGlyph& glyph = group[other];
        return glyph.text == mark.text && glyph.along <= mark.end() + kWordGap * mark.size &&
               mark.along <= glyph.end() + kWordGap * mark.size;
    };
    return decode_at(mark.text, 0).code_point == 0x20D7 &&
           ((index > 0 && touches(index - 1)) || (index + 1 < group.size() && touches(index + 1)));
}

/// Whether the mark at `index` of `group` overlaps a mark of its kind beside it, not drawn over it
/// again: the pieces of a long mark, as the bars of a brace drawn of pieces, overlap end to end,
/// while the accents of letters side by side stand apart.
bool overlaps_its_like(const Group& group, std::size_t index) {
    const PdfGlyph& mark = group[index];
    const auto overlaps = [&](std::size_t other) {
        const PdfGlyph& glyph = group[other];
        return glyph.text == mark.text && glyph.along < mark.end() && mark.along < glyph.end() &&
               std::abs(middle(glyph) - middle(mark)) > kMaxAccentOffset * mark.advance;
    };
    return (index > 0 && overlaps(index - 1)) || (index + 1 < group.size() && overlaps(index + 1));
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
            if (!is_blank(group[index].text) && !is_piece_of_long_mark(group, index) &&
                !overlaps_its_like(group, index))
                found.push_back(index);
        }
    }
    return found;
}

/// A mark alone on its baseline, and the letter of another baseline that it stands over, or
/// under, or the run of glyphs that it spans.
struct Raised {
    std::size_t mark_group;
    std::size_t mark;
    std::size_t group;
    std::size_t letter;
    /// The last glyph that the mark spans, `letter` where it stands over one.
    std::size_t last;
    /// How far over the letter's baseline the mark stands, or under it.
    double rise;
    SpacingAccent kind;
    /// Set under the letter: `kind` is then the form under it.
    bool under = false;
};

/// Whether `glyph` may start an operand of a formula: a letter or a figure. A mark is none, though
/// its text be a modifier letter, as the macron-like bars of a brace drawn of pieces.
bool is_operand_start(const PdfGlyph& glyph) {
    return !mark_of(glyph) && is_alphanumeric(first_character(glyph.text));
}

/// Whether `glyph` may end an operand of a formula: a letter, a figure or a script that the
/// import wrote.
bool is_operand_end(const PdfGlyph& glyph) {
    const char32_t c = last_character(glyph.text);
    return !mark_of(glyph) && (is_alphanumeric(c) || document::is_notation_mark(c));
}

/// The run of glyphs of `line` that the accent `mark` spans, a little above their baseline, as a
/// hat over several letters of a formula: two or more glyphs that it reaches over, no Chinese or
/// Japanese characters, with the scripts at its ends, its middle under the mark's middle, and
/// starting with a letter or a figure. The glyph at `skip`, the mark itself where it lies on the
/// line, is none of them.
std::optional<Raised> run_under(const Group& line, const PdfGlyph& mark, const SpacingAccent& kind,
                                std::size_t own, std::size_t index, std::size_t other,
                                std::size_t skip = std::numeric_limits<std::size_t>::max()) {
    // Written over a group, a mark that the notation does not read over one would stand over its
    // closing parenthesis.
    if (text::kAccentMarks.find(kind.combining) == std::u32string_view::npos) return std::nullopt;
    const auto reaches_over = [&](std::size_t at) {
        const PdfGlyph& glyph = line[at];
        const double shared = std::min(mark.end(), glyph.end()) - std::max(mark.along, glyph.along);
        return at != skip && glyph.advance > 0 && shared > kMinWideAccentShare * glyph.size;
    };
    std::size_t first = 0;
    while (first < line.size() && (!reaches_over(first) || is_blank(line[first].text)))
        ++first;
    std::size_t last = first;
    for (std::size_t at = first + 1; at < line.size() && (at == skip || reaches_over(at)); ++at) {
        if (at != skip && !is_blank(line[at].text)) last = at;
    }
    // An accent over a group covers most of the glyphs that it reaches, or stands over its
    // letters, as a hat over "XY": one centred over a sign or a mark, as an acute over an
    // apostrophe, that only touches the letters beside it is the sign's.
    if (first >= line.size() || last == first) return std::nullopt;
    bool over_sign = false;
    for (std::size_t at = first; at <= last; ++at) {
        const PdfGlyph& glyph = line[at];
        over_sign =
            over_sign ||
            (at != skip && !is_blank(glyph.text) && !is_alphanumeric(first_character(glyph.text)) &&
             std::abs(middle(mark) - middle(glyph)) <= kMaxGroupAccentOffset * glyph.advance);
    }
    if (over_sign && mark.advance < kMinWideAccentCover * (line[last].end() - line[first].along))
        return std::nullopt;
    // A script at either end goes with its base, which the accent, centred over the group, may
    // not reach: the "v" of "v_1 + v_2" under a tilde.
    const auto is_script_of = [&](const PdfGlyph& script, const PdfGlyph& base, double gap) {
        return !is_blank(script.text) && !is_blank(base.text) && gap <= kWordGap * base.size &&
               (script.size <= kScriptSize.high * base.size ||
                script.text.starts_with(document::kNotationStart));
    };
    if (first > 0 && first != skip + 1 &&
        is_script_of(line[first], line[first - 1], line[first].along - line[first - 1].end())) {
        --first;
    }
    if (last + 1 < line.size() && last + 1 != skip &&
        is_script_of(line[last + 1], line[last], line[last + 1].along - line[last].end())) {
        ++last;
    }
    // A group under an accent starts and ends with an operand: one that ends in a sign, as
    // "+ z +" under a hat over "y + z + a", is the middle of a group wider than the mark.
    if (!is_operand_start(line[first]) || !is_operand_end(line[last])) return std::nullopt;
    double from = line[first].along;
    double to = line[last].end();
    double rise = std::numeric_limits<double>::infinity();
    double size = 0;
    for (std::size_t at = first; at <= last; ++at) {
        const PdfGlyph& glyph = line[at];
        if (at == skip || is_blank(glyph.text)) continue;
        if (is_cjk_character(glyph) || glyph.invisible != mark.invisible) return std::nullopt;
        from = std::min(from, glyph.along);
        to = std::max(to, glyph.end());
        rise = std::min(rise, glyph.across - mark.across);
        size = std::max(size, glyph.size);
    }
    const double width = to - from;
    if (std::abs(mark.size - size) > kAccentSizeTolerance * size ||
        mark.advance > kMaxWideAccentWidth * width ||
        std::abs(middle(mark) - (from + to) / 2) > kMaxWideAccentOffset * width ||
        rise < -kMaxAccentShift * size || rise > kMaxAccentRaise * size) {
        return std::nullopt;
    }
    return Raised{own, index, other, first, last, rise, kind};
}

/// Writes the wide accent `kind` over the glyphs from `first` to `last` as the notation writes an
/// accent over a group: the group in parentheses, the combining mark after them.
void span_with(PdfGlyph& first, PdfGlyph& last, const SpacingAccent& kind) {
    std::string closing = ")";
    append_utf8(closing, kind.combining);
    first.text = document::as_notation("(") + first.text;
    last.text += document::as_notation(closing);
}

/// The letter of a baseline near `own` that the accent at `index` of it stands over, a little
/// above the letter's baseline, or under, a little below it, the nearest where several baselines
/// have one; else the run of glyphs that it spans as a wide accent. Nothing where it stands over
/// no letter and spans no run.
std::optional<Raised> letter_under(const std::vector<Group>& groups, std::size_t own,
                                   std::size_t index, const SpacingAccent& kind) {
    const PdfGlyph& mark = groups[own][index];
    const bool named = accent_of(mark).has_value();
    const SpacingAccent under_kind{kind.spacing, kind.under, true};
    std::optional<Raised> best;
    std::optional<Raised> wide;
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
            // A mark under a letter is one that its font names an accent: a lowered tilde
            // or hat of a formula stands for itself.
            const bool under = rise < -kMaxAccentShift * letter.size;
            if (under && (!named || kind.under == 0 || -rise > kMaxAccentDrop * letter.size ||
                          !is_letter(letter))) {
                continue;
            }
            if (rise > kMaxAccentRaise * letter.size ||
                !(is_letter(letter) || is_cjk_character(letter)) ||
                !stands_over(mark, under ? under_kind : kind, letter) ||
                covers_neighbours(line, at, mark) ||
                (best && (std::abs(rise) > std::abs(best->rise) ||
                          (std::abs(rise) == std::abs(best->rise) && off >= best_off)))) {
                continue;
            }
            best = Raised{own, index, other, at, at, rise, under ? under_kind : kind, under};
            best_off = off;
        }
        if (!named || best) continue;
        const std::optional<Raised> spanned = run_under(line, mark, kind, own, index, other);
        if (spanned && (!wide || spanned->rise < wide->rise)) wide = spanned;
    }
    return best ? best : wide;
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
    // The marks of a letter from the letter outwards.
    std::ranges::sort(raised, [](const Raised& a, const Raised& b) {
        return std::tie(a.group, a.letter, a.last, a.under) <
                   std::tie(b.group, b.letter, b.last, b.under) ||
               (std::tie(a.group, a.letter, a.last, a.under) ==
                    std::tie(b.group, b.letter, b.last, b.under) &&
                std::abs(a.rise) < std::abs(b.rise));
    });
    std::vector<std::pair<std::size_t, PdfGlyph>> set_after;
    std::vector<std::vector<bool>> taken(groups.size());
    const Raised* before = nullptr;
    for (const Raised& each : raised) {
        const PdfGlyph& mark = groups[each.mark_group][each.mark];
        PdfGlyph& letter = groups[each.group][each.letter];
        PdfGlyph& last = groups[each.group][each.last];
        // A mark under a letter reaches no further down than its own baseline: its ink stands
        // high in its room.
        letter.reach_over(mark.ink_top(), each.under ? mark.across : mark.ink_foot());
        if (each.last != each.letter) last.reach_over(mark.ink_top(), mark.ink_foot());
        if (taken[each.mark_group].empty())
            taken[each.mark_group].resize(groups[each.mark_group].size());
        taken[each.mark_group][each.mark] = true;
        const bool again =
            before && before->group == each.group && before->letter == each.letter &&
            before->last == each.last && before->under == each.under &&
            drawn_again(groups[before->mark_group][before->mark], before->kind, mark, each.kind);
        before = &each;
        if (again || is_cjk_character(letter)) continue;
        if (each.last != each.letter) {
            span_with(letter, last, each.kind);
            continue;
        }
        if (accent_of(mark)) {
            const char32_t combining = each.kind.combining;
            letter.text = with_marks(each.under ? letter.text : dotted(letter.text),
                                     std::u32string(1, combining));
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
    std::vector<Raised> wide;
    for (Group& group : groups) {
        placed.clear();
        wide.clear();
        for (std::size_t index = 0; index < group.size(); ++index) {
            const std::optional<SpacingAccent> kind = accent_of(group[index]);
            if (!kind || is_piece_of_long_mark(group, index)) continue;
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
            if (best) {
                placed.push_back({*best, index, *kind});
            } else if (const auto spanned = run_under(group, accent, *kind, 0, index, 0, index)) {
                wide.push_back(*spanned);
            }
        }
        if (placed.empty() && wide.empty()) continue;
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
        for (const Raised& each : wide) {
            if (taken[each.letter] || taken[each.last]) continue;
            taken[each.mark] = true;
            span_with(group[each.letter], group[each.last], each.kind);
        }
        drop_taken(group, taken);
    }
}

}  // namespace talvine::pdf::segment_steps

namespace talvine::pdf::segment_steps {
namespace {

/// Whether `glyph` is a horizontal bracket that a formula sets over or under a run of its text,
/// as an over- or under-brace, or a piece of one drawn of many.
bool is_horizontal_bracket(const PdfGlyph& glyph) {
    const Decoded decoded = decode_at(glyph.text, 0);
    const char32_t c = decoded.code_point;
    return decoded.length == glyph.text.size() &&
           (c == 0x23B4 || c == 0x23B5 || (c >= 0x23DC && c <= 0x23E1));
}

/// Whether `glyph` is the arrow over a vector, of which a font draws a long arrow over a run in
/// many pieces.
bool is_vector_arrow(const PdfGlyph& glyph) {
    return glyph.text == "\u20D7";
}

/// Whether `glyph` is a piece of a mark drawn over or under a run of text.
bool is_long_mark(const PdfGlyph& glyph) {
    return is_horizontal_bracket(glyph) || is_vector_arrow(glyph);
}

}  // namespace

void join_dots_under_letters(std::vector<Group>& groups) {
    constexpr SpacingAccent kDotBelow{'.', 0x0323, /*below=*/true};
    for (Group& group : groups) {
        std::vector<bool> taken;
        for (std::size_t index = 0; index < group.size(); ++index) {
            const PdfGlyph& dot = group[index];
            if (dot.text != ".") continue;
            // A full stop follows its letter on the baseline, or is kerned into it there; a dot
            // under a letter is centred under it and set lower. One wider than its letter starts
            // before it.
            const auto under = [&](std::size_t at) {
                const PdfGlyph& letter = group[at];
                return is_letter(letter) && stands_over(dot, kDotBelow, letter) &&
                       dot.across - letter.across > kMaxAccentShift * letter.size;
            };
            std::optional<std::size_t> letter;
            if (index > 0 && under(index - 1)) {
                letter = index - 1;
            } else if (index + 1 < group.size() && under(index + 1)) {
                letter = index + 1;
            }
            if (!letter) continue;
            taken.resize(group.size(), false);
            taken[index] = true;
            group[*letter].text =
                with_marks(group[*letter].text, std::u32string(1, kDotBelow.combining));
            group[*letter].reach_over(dot.ink_top(), dot.ink_foot());
        }
        if (!taken.empty()) drop_taken(group, taken);
    }
}

void follow_runs_with_long_marks(std::vector<Group>& groups) {
    constexpr SpacingAccent kArrow{0x20D7, 0x20D7};
    for (Group& group : groups) {
        if (std::ranges::none_of(group, is_long_mark) || std::ranges::all_of(group, is_long_mark))
            continue;
        std::vector<std::size_t> pieces;
        for (std::size_t index = 0; index < group.size(); ++index) {
            if (is_long_mark(group[index])) pieces.push_back(index);
        }
        std::vector<bool> taken(group.size(), false);
        for (std::size_t first = 0, end = 0; first < pieces.size(); first = end) {
            // The pieces of one mark are of one kind and touch end to end, or overlap.
            const PdfGlyph& head = group[pieces[first]];
            const bool arrow = is_vector_arrow(head);
            end = first + 1;
            double reach = head.end();
            while (end < pieces.size() && is_vector_arrow(group[pieces[end]]) == arrow &&
                   group[pieces[end]].along <= reach + kWordGap * group[pieces[end]].size) {
                reach = std::max(reach, group[pieces[end]].end());
                ++end;
            }
            // One arrow over a vector is an accent of its letter, read with it already.
            if (arrow && end - first < 2) continue;
            // The text that the mark spans: the glyphs whose middles it reaches over.
            std::optional<std::size_t> from;
            std::optional<std::size_t> to;
            for (std::size_t index = 0; index < group.size(); ++index) {
                const PdfGlyph& glyph = group[index];
                const double centre = glyph.along + glyph.advance / 2;
                if (is_long_mark(glyph) || is_blank(glyph.text) || centre < head.along ||
                    centre > reach) {
                    continue;
                }
                if (!from || glyph.along < group[*from].along) from = index;
                if (!to || glyph.along >= group[*to].along) to = index;
            }
            if (!to) continue;
            for (std::size_t piece = first; piece < end; ++piece) {
                taken[pieces[piece]] = true;
                if (!arrow) group[*to].text += group[pieces[piece]].text;
            }
            if (!arrow) continue;
            // A long arrow over a vector is written as the notation writes an accent over a
            // group, or with its one letter.
            if (*from == *to) {
                group[*to].text = with_marks(group[*to].text, U"\u20D7");
            } else {
                span_with(group[*from], group[*to], kArrow);
            }
        }
        drop_taken(group, taken);
    }
}

}  // namespace talvine::pdf::segment_steps
