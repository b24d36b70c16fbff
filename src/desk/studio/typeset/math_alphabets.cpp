/*
 * Turns letters and digits into the code points of Unicode's mathematical alphabets. A font is
 * first reduced to the starts of up to four runs; a character's position in its own alphabet,
 * added to the start of the matching run, gives the styled character. A table then replaces
 * results that fall on a hole. A character without a run in that font comes back unchanged, so
 * callers may pass operators or CJK text as well.
 */
#include "desk/studio/typeset/math_alphabets.hpp"

#include "base/lookup.hpp"
#include "base/unicode.hpp"

namespace talvine::desk::typeset {
namespace {

using namespace prepare::tex;

/// Where an alphabet's runs begin; 0 for a run that it does not have.
struct Alphabet {
    char32_t latin = 0;  ///< A to Z, then a to z.
    char32_t digits = 0;
    char32_t greekCapitals = 0;
    char32_t greekSmall = 0;
};

constexpr Alphabet kBold{U'𝐀', U'𝟎', U'𝚨', U'𝛂'};
constexpr Alphabet kItalic{U'𝐴', 0, U'𝛢', U'𝛼'};
// Unicode has no slanted digits, so bold italic borrows the upright bold ones.
constexpr Alphabet kBoldItalic{U'𝑨', U'𝟎', U'𝜜', U'𝜶'};
// In variables, Greek capitals stay upright.
constexpr Alphabet kVariables{U'𝐴', 0, 0, U'𝛼'};
constexpr Alphabet kBoldVariables{U'𝑨', U'𝟎', U'𝚨', U'𝜶'};

// The order must be that of Unicode's runs, because the position found here is the offset into
// them. That is why ϴ stands between Ρ and Σ, at position 17.
constexpr std::u32string_view kGreekCapitals = U"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡϴΣΤΥΦΧΨΩ";
constexpr std::u32string_view kGreekSmall = U"αβγδεζηθικλμνξοπρςστυφχψω∂ϵϑϰϕϱϖ";
constexpr char32_t kLatinLetters = 26;

/// Letters that Unicode had before it had the alphabets, which have holes in their places.
constexpr std::pair<char32_t, char32_t> kHoles[] = {
    {0x1D455, U'ℎ'}, {0x1D49D, U'ℬ'}, {0x1D4A0, U'ℰ'}, {0x1D4A1, U'ℱ'}, {0x1D4A3, U'ℋ'},
    {0x1D4A4, U'ℐ'}, {0x1D4A7, U'ℒ'}, {0x1D4A8, U'ℳ'}, {0x1D4AD, U'ℛ'}, {0x1D4BA, U'ℯ'},
    {0x1D4BC, U'ℊ'}, {0x1D4C4, U'ℴ'}, {0x1D506, U'ℭ'}, {0x1D50B, U'ℌ'}, {0x1D50C, U'ℑ'},
    {0x1D515, U'ℜ'}, {0x1D51D, U'ℨ'}, {0x1D53A, U'ℂ'}, {0x1D53F, U'ℍ'}, {0x1D545, U'ℕ'},
    {0x1D547, U'ℙ'}, {0x1D548, U'ℚ'}, {0x1D549, U'ℝ'}, {0x1D551, U'ℤ'},
};

Alphabet alphabetOf(const Font& font) {
    switch (font.family) {
        case FontFamily::Math: return font.bold ? kBoldVariables : kVariables;
        case FontFamily::SansSerif: return {U'𝖠', U'𝟢'};
        case FontFamily::Typewriter: return {U'𝙰', U'𝟶'};
        case FontFamily::Ams: return {U'𝔸', U'𝟘'};
        case FontFamily::Caligraphic:
        case FontFamily::Script: return {U'𝒜'};
        case FontFamily::Fraktur: return {U'𝔄'};
        case FontFamily::Main: break;
    }
    // Shape counts for the main family alone; the families above have returned by now. Upright and
    // not bold gives an Alphabet of zeros, which changes nothing.
    if (font.shape == FontShape::Italic) return font.bold ? kBoldItalic : kItalic;
    return font.bold ? kBold : Alphabet{};
}

}  // namespace

char32_t styledCharacter(char32_t character, const Font& font) {
    const auto inRun = [character](char32_t start, std::size_t position) {
        if (start == 0) return character;
        const char32_t styled = start + static_cast<char32_t>(position);
        // An italic 'h' gives 0x1D434 + 26 + 7 = 0x1D455, which is a hole and becomes ℎ.
        return look_up(kHoles, styled).value_or(styled);
    };
    const Alphabet alphabet = alphabetOf(font);
    if (is_ascii_upper(character)) return inRun(alphabet.latin, character - U'A');
    if (is_ascii_lower(character)) return inRun(alphabet.latin, kLatinLetters + character - U'a');
    if (is_ascii_digit(character)) return inRun(alphabet.digits, character - U'0');
    if (is_among(character, kGreekCapitals)) {
        return inRun(alphabet.greekCapitals, kGreekCapitals.find(character));
    }
    if (is_among(character, kGreekSmall)) {
        return inRun(alphabet.greekSmall, kGreekSmall.find(character));
    }
    return character;
}

}  // namespace talvine::desk::typeset
