/*
 * Translates symbols, digits and letters through fixed tables, with a fallback where no character
 * exists. Scripts fall back to a parenthesised form, while capitals and accents return nothing and
 * leave the decision to the caller. The raised table is read in both directions, so
 * fromSuperscript undoes superscript for the characters that it covers.
 */
#include "prepare/formula/formula_glyphs.hpp"

#include "prepare/text/name_table.hpp"

namespace talvine::prepare {
namespace {

constexpr Mapping kPlainerSymbols[] = {
    {u"−", u"-"}, {u"∣", u"|"}, {u"∥", u"||"}, {u"…", u"..."}, {u"⋯", u"···"}, {u"∼", u"~"},
    {u"∗", u"*"}, {u"⋅", u"·"}, {u"⟹", u"⇒"},  {u"⟸", u"⇐"},   {u"⟺", u"⇔"},   {u"⟶", u"→"},
    {u"⟵", u"←"}, {u"⟷", u"↔"}, {u"⪯", u"≼"},  {u"⪰", u"≽"},
};

constexpr Mapping kVulgarFractions[] = {
    {u"1/2", u"½"}, {u"1/3", u"⅓"}, {u"2/3", u"⅔"}, {u"1/4", u"¼"}, {u"3/4", u"¾"},
    {u"1/5", u"⅕"}, {u"2/5", u"⅖"}, {u"3/5", u"⅗"}, {u"4/5", u"⅘"}, {u"1/6", u"⅙"},
    {u"5/6", u"⅚"}, {u"1/8", u"⅛"}, {u"3/8", u"⅜"}, {u"5/8", u"⅝"}, {u"7/8", u"⅞"},
};

// Braces have an entry with an empty mark, which differs from having no entry: the accent is known
// but adds nothing.
constexpr Mapping kAccentMarks[] = {
    {u"¯", u"\u0304"}, {u"^", u"\u0302"}, {u"→", u"\u20D7"}, {u"˙", u"\u0307"},
    {u"¨", u"\u0308"}, {u"~", u"\u0303"}, {u"˘", u"\u0306"}, {u"´", u"\u0301"},
    {u"`", u"\u0300"}, {u"ˇ", u"\u030C"}, {u"⏞", u""},       {u"⏟", u""},
};

/// Unit i of `plain` is written as unit i of `written`.
struct Alphabet {
    // Both views must have the same length, since an index found in one is used in the other.
    Utf16View plain;
    Utf16View written;
};

constexpr Alphabet kRaised{u"0123456789+-=()nixykm", u"⁰¹²³⁴⁵⁶⁷⁸⁹⁺⁻⁼⁽⁾ⁿⁱˣʸᵏᵐ"};
// Unicode has no subscript y; the subscript gamma looks like one.
constexpr Alphabet kLowered{u"0123456789+-=()aehijklmnoprstuvxy",
                            u"₀₁₂₃₄₅₆₇₈₉₊₋₌₍₎ₐₑₕᵢⱼₖₗₘₙₒₚᵣₛₜᵤᵥₓᵧ"};

/// The mathematical alphabets have holes where a letterlike symbol already existed.
constexpr Alphabet kLetterlikeDoubleStruck{u"CHNPQRZ", u"ℂℍℕℙℚℝℤ"};
constexpr Alphabet kLetterlikeScript{u"BEFHILMR", u"ℬℰℱℋℐℒℳℛ"};

std::optional<Utf16> translate(Utf16View text, Utf16View from, Utf16View to) {
    Utf16 result;
    for (const char16_t unit : text) {
        const std::size_t index = from.find(unit);
        if (index == npos) return std::nullopt;
        result += to[index];
    }
    return result;
}

Utf16 script(Utf16View text, const Alphabet& alphabet, Utf16View opening) {
    const auto written = translate(text, alphabet.plain, alphabet.written);
    // "n+1" becomes "ⁿ⁺¹", but "2q" becomes "^(2q)" because the table has no raised q. Empty text
    // takes the parenthesised form too.
    return written && !text.empty() ? *written : concat(opening, text, u")");
}

std::optional<Utf16> mathCapitals(Utf16View text, const Alphabet& letterlike, char32_t capitalA) {
    Utf16 result;
    for (const char16_t letter : text) {
        if (!is_ascii_upper(letter)) return std::nullopt;
        const std::size_t index = letterlike.plain.find(letter);
        // B lies one after A, giving 𝔹, whereas C is taken from the letterlike table as ℂ. The
        // computed characters lie beyond U+FFFF and so take two units.
        append_utf16(result,
                     index == npos ? capitalA + (letter - u'A') : letterlike.written[index]);
    }
    return result;
}

}  // namespace

Utf16View handwrittenSymbol(Utf16View symbol) {
    // The result may be the argument itself, so it must not outlive the text behind `symbol`.
    const Mapping* plainer = findByName(kPlainerSymbols, symbol);
    return plainer ? plainer->value : symbol;
}

std::optional<char16_t> vulgarFraction(Utf16View numerator, Utf16View denominator) {
    // The texts are compared as they stand: "1/2" is found, "2/4" is not.
    const Mapping* fraction = findByName(kVulgarFractions, concat(numerator, u"/", denominator));
    return fraction ? std::optional(fraction->value[0]) : std::nullopt;
}

bool isVulgarFraction(Utf16View text) {
    return std::ranges::find(kVulgarFractions, text, &Mapping::value) != std::end(kVulgarFractions);
}

Utf16 superscript(Utf16View text) {
    if (text == u"∘") return u"°";
    // Primes are raised already.
    if (!text.empty() && text.find_first_not_of(u"′″‴⁗") == npos) return Utf16(text);
    return script(text, kRaised, u"^(");
}

Utf16 subscript(Utf16View text) {
    return script(text, kLowered, u"_(");
}

Utf16 fromSuperscript(Utf16View text) {
    return translate(text, kRaised.written, kRaised.plain).value_or(Utf16(text));
}

bool hasScriptGroup(Utf16View text) {
    return contains(text, u"^(") || contains(text, u"_(");
}

bool readsAsRootIndex(Utf16View before, Utf16View after) {
    // True for "x³" before "√(y)". Raised characters at the start of `after` are skipped, as in
    // "²√(y)".
    return !before.empty() && isOneOf(before.back(), u"⁰¹²³⁴⁵⁶⁷⁸⁹ⁿ") &&
           unitAt(after, after.find_first_not_of(kRaised.written)) == u'√';
}

std::optional<Utf16View> accentMark(Utf16View label) {
    const Mapping* accent = findByName(kAccentMarks, label);
    return accent ? std::optional(accent->value) : std::nullopt;
}

std::optional<Utf16> doubleStruckCapitals(Utf16View text) {
    return mathCapitals(text, kLetterlikeDoubleStruck, U'𝔸');
}

std::optional<Utf16> calligraphicCapitals(Utf16View text) {
    // Without this test, empty text would give an empty result, as it does for double-struck
    // capitals.
    if (text.empty()) return std::nullopt;
    return mathCapitals(text, kLetterlikeScript, U'𝒜');
}

}  // namespace talvine::prepare
