#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/fonts/shipped_fonts.hpp"
#include "core/render/render.hpp"

namespace talvine::test {

/// About 320 characters of prose: one full default page.
inline constexpr std::string_view kFullPage =
    "曲曲折折的荷塘上面，弥望的是田田的叶子。叶子出水很高，像亭亭的舞女的裙。层层的叶子中间，"
    "零星地点缀着些白花，有袅娜地开着的，有羞涩地打着朵儿的；正如一粒粒的明珠，又如碧天里的星星。"
    "微风过处，送来缕缕清香，仿佛远处高楼上渺茫的歌声似的。这时候叶子与花也有一丝的颤动，"
    "像闪电般，霎时传过荷塘的那边去了。叶子本是肩并肩密密地挨着，这便宛然有了一道凝碧的波痕。"
    "叶子底下是脉脉的流水，遮住了，不能见一些颜色；而叶子却更见风致了。月光如流水一般，"
    "静静地泻在这一片叶子和花上。薄薄的青雾浮起在荷塘里。叶子和花仿佛在牛乳中洗过一样；"
    "又像笼着轻纱的梦。虽然是满月，天上却有一层淡淡的云，所以不能朗照。";

/// About 560 characters of English prose: one full default page.
inline constexpr std::string_view kFullEnglishPage =
    "The blue light of the morning came slowly over the hills, and the river below the bridge "
    "was still as glass. Nobody in the village had seen the old mill turn for years, yet every "
    "child knew the story of the miller who ground his flour by night. When the wind rose "
    "from the west, the roof would creak and the wheel would shiver, as if it remembered the "
    "water that once ran through it. My grandmother said that a house keeps the voices of "
    "those who lived in it, and that a patient listener may hear them on a quiet evening.";

/// The five hands that ship with the application.
inline constexpr std::array kShippedHands = {fonts::kDefaultFont, fonts::kHomeworkFont,
                                             fonts::kBoldRegularScriptFont, fonts::kHurriedFont,
                                             fonts::kWideCoverageFont};

/// A job in a shipped font, the default unless named, with its fallbacks, under generous limits.
render::RenderJob sample_job(std::string text, Parameters params,
                             std::string_view font = fonts::kDefaultFont);

/// The same job typed: set in the system's serif print for Chinese, whose Latin letters and digits
/// are serif print too, and written through the same page, as unsteadily. What a reader of a hand
/// is measured against. Empty when the system has no such font.
std::optional<render::RenderJob> typed_print_job(std::string text, Parameters params);

}  // namespace talvine::test
