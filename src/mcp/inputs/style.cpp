/*
 * Describes the look of a draft in two forms: `Style`, which has a value or a default for each
 * setting, and `CreationStyle`, which reads the same keys but also records whether the font and
 * the size were named. The second embeds the first, so a setting added to `Style` reaches both. No
 * default value is written here; they stand in the member initializers of the header.
 */
#include "mcp/inputs/style.hpp"

#include "base/json/record.hpp"

namespace talvine::mcp::inputs {

// The strings are the names used in JSON and are listed by hand, so a new `Paper` value needs a
// pair here as well.
json::Enumeration<Paper> describe(json::Tag<Paper>) {
    return json::enumeration<Paper>("Paper", {{Paper::Plain, "plain"},
                                              {Paper::Ruled, "ruled"},
                                              {Paper::Grid, "grid"},
                                              {Paper::Dots, "dots"}});
}

// The font, the size and the seed publish no default: the first two depend on the paper and on
// `homework`, and the third is random.
json::Record<Style> describe(json::Tag<Style>) {
    // `ink_thickness`, `relaxed_handwriting` and `illustration_uses_pen` are optional members, so
    // "not given" stays distinct from an explicit zero or false. The two flags depend on it: their
    // texts promise that new homework turns them on, and a plain bool could not tell a caller's
    // `false` from silence.
    return json::record(
        "Style",
        json::defaulted("font", &Style::font,
                        {.doc = "Main font ID from list_fonts. Bundled filenames remain valid. "
                                "English letters and digits follow it by default.",
                         .hide_default = true}),
        json::defaulted("paper", &Style::paper),
        json::defaulted("ink", &Style::ink, {.doc = "RGB hex color, e.g. #302c30."}),
        json::defaulted(
            "ink_thickness", &Style::ink_thickness,
            {.doc =
                 "Whole-draft stroke adjustment for text and math, in paper-space px. Positive "
                 "thickens,\n"
                 "negative thins, and zero (default) keeps the selected pen. Use steps of 0.1 px.",
             .min = -2,
             .max = 2,
             .omit_default = true}),
        json::defaulted("transparent_background", &Style::transparent_background,
                        {.doc = "Export the ink alone on a transparent canvas for PNG previews and "
                                "ZIP assets. PDF includes the paper."}),
        json::defaulted(
            "font_size", &Style::font_size,
            {.doc = "Pixels at the paper's native resolution (794 × 1123 for presets). Accepted "
                    "range 16–72.\n"
                    "Omit to fit the default size inside reliably detected flat ruled rows.",
             .hide_default = true}),
        json::defaulted("homework", &Style::homework,
                        {.doc = "Use for a school assignment, with or without a paper photo. "
                                "Selects homework layout and its handwriting defaults."}),
        json::defaulted("relaxed_handwriting", &Style::relaxed_handwriting,
                        {.doc = "Slightly vary letter size and tilt. Defaults on for new homework. "
                                "Use false for the usual, steadier variation.",
                         .omit_default = true}),
        json::defaulted(
            "math_writing_style", &Style::math_writing_style,
            {.doc =
                 "Math symbols, operators, Greek letters and radicals. Choose loose for scratch "
                 "calculations\n"
                 "or hurried lecture notes, neat (default) for a clean copy or handout.\n"
                 "Independent of relaxed_handwriting, which varies overall letter size and tilt."}),
        json::defaulted("illustration_uses_pen", &Style::illustration_uses_pen,
                        {.doc = "Use the manuscript pen color, opacity, thickness and softness for "
                                "embedded illustrations.\n"
                                "New homework enables this by default. Existing labels inside the "
                                "image keep their drawn shapes.",
                         .omit_default = true}),
        json::defaulted(
            "seed", &Style::seed,
            {.doc = "Keep this value to reproduce handwriting variations.", .hide_default = true}));
}

// The outer `font` and `font_size` share their keys with two fields of the embedded style. By the
// contract in the header, a named value lands in the outer member alone: `{"font_size": 40}` gives
// 40 there, while `style.font_size` keeps its 34.
json::Record<CreationStyle> describe(json::Tag<CreationStyle>) {
    // Null is refused for both keys because an empty optional already means that the caller left
    // the key out. Publishing the schema of `Style` keeps this split out of the clients' sight.
    return json::record(
               "CreationStyle", json::embedded(&CreationStyle::style),
               json::optional("font", &CreationStyle::font, {.refuse_null = true}),
               json::optional("font_size", &CreationStyle::font_size, {.refuse_null = true}))
        .published_as<Style>();
}

}  // namespace talvine::mcp::inputs
