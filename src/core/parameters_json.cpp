/*
 * Ties the job settings and their enumerations to their names in JSON. Each `describe` overload
 * returns a description of one type, chosen by the type of its tag argument, and holds no state.
 * The description of the settings lists a key and a member pointer for each field, and whether the
 * field is required, defaulted or optional. Ranges are not stated here: `validate_settings` checks
 * settings such as `photo_ink_light` and `font_size` separately.
 */
#include "base/json/record.hpp"
#include "core/parameters.hpp"

namespace talvine {

// The strings are the external form, independent of the C++ identifiers: renaming an enumerator
// leaves documents readable, changing a string does not. A new enumerator needs a pair here to
// have a name.
json::Enumeration<LayoutStyle> describe(json::Tag<LayoutStyle>) {
    return json::enumeration<LayoutStyle>(
        "LayoutStyle", {{LayoutStyle::standard, "standard"}, {LayoutStyle::homework, "homework"}});
}

json::Enumeration<MathWritingStyle> describe(json::Tag<MathWritingStyle>) {
    return json::enumeration<MathWritingStyle>(
        "MathWritingStyle", {{MathWritingStyle::neat, "neat"}, {MathWritingStyle::loose, "loose"}});
}

// Plain paper has no entry, because `paper_pattern` is an optional that is then left unset.
json::Enumeration<PaperPattern> describe(json::Tag<PaperPattern>) {
    return json::enumeration<PaperPattern>(
        "PaperPattern", {{PaperPattern::grid, "grid"}, {PaperPattern::dots, "dots"}});
}

// Takes its names from `latin_font_names` instead of a list of its own, so a font added to that
// table gets its JSON name without a change here.
json::Enumeration<LatinFont> describe(json::Tag<LatinFont>) {
    json::Enumeration<LatinFont> fonts = json::enumeration<LatinFont>("LatinFont", {});
    for (const LatinFontName& font : latin_font_names) {
        // The entry holds the enumerator as an integer, next to the key that stands for it in
        // JSON.
        fonts.shape.entries.push_back({static_cast<std::int64_t>(font.font), font.key, {}});
    }
    return fonts;
}

// All four camera fields are defaulted, so a document that says nothing about a camera is still
// accepted.
json::Record<CameraInput> describe(json::Tag<CameraInput>) {
    return json::record("CameraInput", json::defaulted("camera_make", &CameraInput::camera_make),
                        json::defaulted("camera_model", &CameraInput::camera_model),
                        json::defaulted("camera_lens", &CameraInput::camera_lens),
                        json::defaulted("camera_iso", &CameraInput::camera_iso))
        .skipping_unknown_keys();
}

// `preview_page` and `export_blur` are deliberately absent, so settings that have either one set
// do not compare equal after a trip through JSON. A new member of `Parameters` is likewise lost on
// that trip until it is listed here.
json::Record<Parameters> describe(json::Tag<Parameters>) {
    // The camera is given without a key of its own; its keys are those that the `CameraInput`
    // description lists. A required field must be present even though `Parameters` has an initial
    // value for it, so `font_size` cannot be left out while `latin_font_scale` can. Turning a
    // defaulted field into a required one would refuse documents that omit it. `guided_rows` is
    // left out of the output while it is false, and reads back as false because it is defaulted.
    return json::record(
               "Parameters", json::embedded(&Parameters::camera),
               json::defaulted("layout_style", &Parameters::layout_style),
               json::defaulted("math_writing_style", &Parameters::math_writing_style),
               json::optional("paper_pattern", &Parameters::paper_pattern),
               json::optional("latin_font", &Parameters::latin_font),
               json::defaulted("latin_digits", &Parameters::latin_digits),
               json::defaulted("latin_font_scale", &Parameters::latin_font_scale),
               json::defaulted("first_line_indent", &Parameters::first_line_indent),
               json::defaulted("monospaced", &Parameters::monospaced),
               json::required("font_size", &Parameters::font_size),
               json::required("line_spacing", &Parameters::line_spacing),
               json::required("word_spacing", &Parameters::word_spacing),
               json::required("left_margin", &Parameters::left_margin),
               json::required("right_margin", &Parameters::right_margin),
               json::required("top_margin", &Parameters::top_margin),
               json::required("bottom_margin", &Parameters::bottom_margin),
               json::required("line_spacing_sigma", &Parameters::line_spacing_sigma),
               json::required("font_size_sigma", &Parameters::font_size_sigma),
               json::required("word_spacing_sigma", &Parameters::word_spacing_sigma),
               json::required("perturb_x_sigma", &Parameters::perturb_x_sigma),
               json::required("perturb_y_sigma", &Parameters::perturb_y_sigma),
               json::required("perturb_theta_sigma", &Parameters::perturb_theta_sigma),
               json::required("strikethrough_probability", &Parameters::strikethrough_probability),
               json::required("strikethrough_length_sigma",
                              &Parameters::strikethrough_length_sigma),
               json::required("strikethrough_width_sigma", &Parameters::strikethrough_width_sigma),
               json::required("strikethrough_angle_sigma", &Parameters::strikethrough_angle_sigma),
               json::required("strikethrough_width", &Parameters::strikethrough_width),
               json::required("ink_depth_sigma", &Parameters::ink_depth_sigma),
               json::required("ink_layers", &Parameters::ink_layers),
               json::defaulted("illustration_uses_pen", &Parameters::illustration_uses_pen),
               json::defaulted("transparent_background", &Parameters::transparent_background),
               json::defaulted("fine_edit", &Parameters::fine_edit),
               json::optional("fine_edits", &Parameters::fine_edits),
               json::required("ink_opacity", &Parameters::ink_opacity),
               json::required("ink_thickness", &Parameters::ink_thickness),
               json::required("ink_softness", &Parameters::ink_softness),
               json::defaulted("photo_ink_light", &Parameters::photo_ink_light),
               json::optional("photo_ink_focus", &Parameters::photo_ink_focus),
               json::required("fill", &Parameters::fill),
               json::required("underlined", &Parameters::underlined),
               json::required("background_ruled", &Parameters::background_ruled),
               json::defaulted("guided_rows", &Parameters::guided_rows, {.omit_default = true}),
               json::required("english_spacing", &Parameters::english_spacing),
               json::required("grid_layout", &Parameters::grid_layout),
               json::optional("width", &Parameters::width),
               json::optional("height", &Parameters::height),
               json::required("seed", &Parameters::seed),
               json::required("preview", &Parameters::preview),
               json::required("full_preview", &Parameters::full_preview),
               json::required("pdf_save", &Parameters::pdf_save))
        .skipping_unknown_keys();
}

}  // namespace talvine
