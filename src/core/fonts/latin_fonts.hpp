#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace talvine {

/// The built-in handwriting fonts for Latin letters.
enum class LatinFont : std::uint8_t { handlee, caveat, indie_flower, kalam, shadows_into_light };

struct LatinFontName {
    LatinFont font;
    /// As requests, settings and file names have it.
    std::string_view key;
    /// As people read it.
    std::string_view display_name;
};

/// Every built-in Latin font, in the order of `LatinFont`.
inline constexpr std::array<LatinFontName, 5> latin_font_names{{
    {LatinFont::handlee, "handlee", "Handlee"},
    {LatinFont::caveat, "caveat", "Caveat"},
    {LatinFont::indie_flower, "indie_flower", "Indie Flower"},
    {LatinFont::kalam, "kalam", "Kalam"},
    {LatinFont::shadows_into_light, "shadows_into_light", "Shadows Into Light"},
}};

constexpr std::optional<LatinFont> latin_font_of(std::string_view key) {
    const auto* row = std::ranges::find(latin_font_names, key, &LatinFontName::key);
    return row == latin_font_names.end() ? std::nullopt : std::optional(row->font);
}

}  // namespace talvine
