#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/unicode.hpp"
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

/// The accent that a glyph is, if any. The ASCII characters that look like accents are accents
/// only where the font names them so: the backtick of a typewriter face is none.
std::optional<SpacingAccent> accent_of(const PdfGlyph& glyph) {
    const std::string_view text = glyph.text;
    if (text.empty() || (text.size() == 1 && !glyph.named_accent)) return std::nullopt;
    const Decoded first = decode_at(text, 0);
    if (first.length != text.size()) return std::nullopt;
    for (const SpacingAccent& accent : kSpacingAccents) {
        if (accent.spacing == first.code_point) return accent;
    }
    return std::nullopt;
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

}  // namespace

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
                // The same accent drawn again at its height, as bold is overprinted, is one; one
                // stacked over another of its kind is a mark of its own.
                const PdfGlyph& accent = group[at->accent];
                const bool again = at != from &&
                                   std::prev(at)->kind.combining == at->kind.combining &&
                                   std::abs(group[std::prev(at)->accent].across - accent.across) <=
                                       kMaxAccentShift * accent.size;
                if (!again) marks += at->kind.combining;
            }
            PdfGlyph& letter = group[from->letter];
            letter.text = with_marks(over ? dotted(letter.text) : letter.text, marks);
            for (auto at = from; at != to; ++at)
                letter.reach_over(group[at->accent].ink_top(), group[at->accent].ink_foot());
            from = to;
        }
        std::size_t kept = 0;
        for (std::size_t index = 0; index < group.size(); ++index) {
            if (taken[index]) continue;
            if (kept != index) group[kept] = std::move(group[index]);
            ++kept;
        }
        group.resize(kept);
    }
}

}  // namespace talvine::pdf::segment_steps
