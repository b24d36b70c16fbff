#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json/fwd.hpp"
#include "core/fonts/shipped_fonts.hpp"
#include "core/parameters.hpp"
#include "platform/random.hpp"

namespace talvine::mcp::inputs {

/// The pattern of preset paper.
enum class Paper { Plain, Ruled, Grid, Dots };

/// The look of a draft, fixed at its creation and stored with it. Each default style draws a seed
/// of its own.
struct Style {
    std::string font{fonts::kDefaultFont};
    Paper paper = Paper::Plain;
    std::string ink = "#302c30";
    std::optional<double> ink_thickness;
    bool transparent_background = false;
    std::uint8_t font_size = 34;
    bool homework = false;
    std::optional<bool> relaxed_handwriting;
    MathWritingStyle math_writing_style = MathWritingStyle::neat;
    std::optional<bool> illustration_uses_pen;
    std::uint32_t seed = platform::random_seed<std::uint32_t>();

    bool operator==(const Style&) const = default;
};

/// A `style` argument. A font or a size that the caller named stays apart from `style`, which keeps
/// the default ones, so that creation can tell a choice from an omission.
struct CreationStyle {
    Style style;
    std::optional<std::string> font;
    std::optional<std::uint8_t> font_size;
};

json::Enumeration<Paper> describe(json::Tag<Paper>);
json::Record<Style> describe(json::Tag<Style>);
json::Record<CreationStyle> describe(json::Tag<CreationStyle>);

}  // namespace talvine::mcp::inputs
