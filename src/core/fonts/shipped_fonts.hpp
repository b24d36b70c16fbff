#pragma once

#include <array>
#include <string_view>

/// The file names of the fonts in `font_assets`.
namespace talvine::fonts {

inline constexpr std::string_view kDefaultFont = "晴川手书.ttf";
inline constexpr std::string_view kHomeworkFont = "松风手写体.ttf";
inline constexpr std::string_view kBoldRegularScriptFont = "浓墨楷书.ttf";
inline constexpr std::string_view kHurriedFont = "疾风行书.ttf";
inline constexpr std::string_view kWideCoverageFont = "霞鹜文楷.ttf";

/// Tried in this order for characters that a job's own font lacks.
inline constexpr std::array kNamedFallbackFonts{kDefaultFont, kBoldRegularScriptFont, kHurriedFont,
                                                kWideCoverageFont};

}  // namespace talvine::fonts
