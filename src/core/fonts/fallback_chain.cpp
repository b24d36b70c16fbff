#include "core/fonts/fallback_chain.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "base/lookup.hpp"
#include "base/unicode.hpp"
#include "core/fonts/builtin_fonts.hpp"
#include "core/fonts/shipped_fonts.hpp"
#include "core/text/queries.hpp"

namespace talvine::fonts {
namespace {

using CharacterTest = bool (*)(char32_t);

bool is_any_character(char32_t) {
    return true;
}

// Unicode encoded some letters of both alphabets early, among the letterlike symbols.
bool is_script_capital(char32_t c) {
    return is_among(c, U"𝒜ℬ𝒞𝒟ℰℱ𝒢ℋℐ𝒥𝒦ℒℳ𝒩𝒪𝒫𝒬ℛ𝒮𝒯𝒰𝒱𝒲𝒳𝒴𝒵");
}

bool is_double_struck_capital(char32_t c) {
    return is_among(c, U"𝔸𝔹ℂ𝔻𝔼𝔽𝔾ℍ𝕀𝕁𝕂𝕃𝕄ℕ𝕆ℙℚℝ𝕊𝕋𝕌𝕍𝕎𝕏𝕐ℤ");
}

struct MathAlphabet {
    CharacterTest contains;
    Result<FontRef> (*font)();
};

constexpr std::array kMathAlphabets{
    MathAlphabet{is_script_capital, math_script_font},
    MathAlphabet{is_double_struck_capital, math_symbol_font},
};

/// The fonts chosen so far, and the characters that none of them draws.
class Chain {
public:
    // Invisible characters are drawn by no font, so none is loaded for them.
    explicit Chain(std::span<const char32_t> required)
        : missing_(required.begin(), required.end()) {
        std::erase_if(missing_, is_default_ignorable);
    }

    bool misses(CharacterTest wanted) const { return std::ranges::any_of(missing_, wanted); }

    bool gains_from(const FontFace& font) const {
        return std::ranges::any_of(missing_,
                                   [&](char32_t c) { return has_visible_glyph(font, c); });
    }

    void append(FontRef font, CharacterTest wanted) {
        std::erase_if(missing_, [&](char32_t c) {
            const bool covered = wanted(c) && has_visible_glyph(*font, c);
            if (covered) cache_.emplace(c, fonts_.size());
            return covered;
        });
        fonts_.push_back(std::move(font));
    }

    FontSet finish() && {
        return FontSet(fonts_.front(), {fonts_.begin() + 1, fonts_.end()}, std::move(cache_));
    }

private:
    std::vector<char32_t> missing_;
    std::vector<FontRef> fonts_;
    FontSet::CodePointCache cache_;
};

}  // namespace

Result<FontSet> resolve_font_set(FontRef primary, std::span<const char32_t> required,
                                 std::span<const std::string> font_files,
                                 const NamedFontLoader& load) {
    Chain chain(required);
    chain.append(std::move(primary), is_any_character);
    for (const MathAlphabet& alphabet : kMathAlphabets) {
        if (chain.misses(alphabet.contains)) chain.append(TRY(alphabet.font()), alphabet.contains);
    }
    for (const std::string_view name : kNamedFallbackFonts) {
        if (!chain.misses(is_any_character)) break;
        const auto file = std::ranges::find(font_files, name);
        if (file != font_files.end()) chain.append(TRY(load(*file)), is_any_character);
    }
    // Last, because a handwriting font's form of a symbol suits the page better than a printed one.
    if (chain.misses(is_any_character)) {
        const FontRef symbols = TRY(math_symbol_font());
        if (chain.gains_from(*symbols)) chain.append(symbols, is_any_character);
    }
    return std::move(chain).finish();
}

Result<FontSet> resolve_text_font_set(FontRef primary, std::string_view text,
                                      std::span<const std::string> font_files,
                                      const NamedFontLoader& load) {
    // Then no fallback is chosen, and a set of one font draws every character with it.
    const auto possible = text::possible_chars(text);
    if (possible && std::ranges::all_of(*possible, [&](char32_t c) {
            return is_default_ignorable(c) || has_visible_glyph(*primary, c);
        })) {
        return FontSet(std::move(primary));
    }
    return resolve_font_set(std::move(primary), text::required_chars(text), font_files, load);
}

}  // namespace talvine::fonts
