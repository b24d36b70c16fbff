/*
 * Maps a superscript or subscript character to its plain base and tells which of the two it is.
 */
#include "core/text/script_char.hpp"

#include <string_view>

namespace talvine::text {
namespace {

// `written` and `bases` pair up by position, so they must stay equally long and in the same order.
struct ScriptAlphabet {
    std::u32string_view written;
    std::u32string_view bases;
    bool superscript;
};

// A new base must also go into kDerivedChars in queries.cpp, or possible_chars would miss it.
constexpr ScriptAlphabet kAlphabets[] = {
    {U"⁰¹²³⁴⁵⁶⁷⁸⁹⁺⁻⁼⁽⁾ⁿⁱˣʸᵏᵐ", U"0123456789+-=()nixykm", true},
    {U"₀₁₂₃₄₅₆₇₈₉₊₋₌₍₎ₐₑₕᵢⱼₖₗₘₙₒₚᵣₛₜᵤᵥₓᵧ", U"0123456789+-=()aehijklmnoprstuvxy", false},
};

}  // namespace

std::optional<ScriptChar> script_char(char32_t c) {
    // The lowest and highest code points of both alphabets; a character added beyond them needs
    // wider bounds.
    if (c < U'²' || c > U'ⱼ') return std::nullopt;
    for (const ScriptAlphabet& alphabet : kAlphabets) {
        if (const auto index = alphabet.written.find(c); index != std::u32string_view::npos) {
            return ScriptChar{alphabet.bases[index], alphabet.superscript};
        }
    }
    return std::nullopt;
}

}  // namespace talvine::text
