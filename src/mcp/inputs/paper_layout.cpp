/*
 * Defines how the imported paper of a draft is written to and read from its stored JSON text. The
 * record description serves both directions, and stored_text uses both: it writes a layout, then
 * proves that the result can be read again before handing it out.
 */
#include "mcp/inputs/paper_layout.hpp"

#include "base/json/record.hpp"
#include "mcp/error.hpp"

namespace talvine::mcp {

Result<std::string> stored_text(const PaperLayout& layout) {
    std::string text = json::to_text(layout);
    // Reading back checks the floating-point line_spacing and whatever the projection holds
    // without listing them; JSON has no literal for NaN or infinity. Only success matters here:
    // the parsed copy is dropped and not compared with the layout.
    if (!json::read_text<PaperLayout>(text)) {
        return refuse("The paper layout holds a number that is not finite");
    }
    return text;
}

// These names end up in stored layouts, so a renamed one no longer matches text saved earlier.
json::Enumeration<SceneSource> describe(json::Tag<SceneSource>) {
    return json::enumeration<SceneSource>(
        "SceneSource", {{SceneSource::Requested, "requested"},
                        {SceneSource::TransparentOutput, "transparent_output"},
                        {SceneSource::MeasuredFlatPaper, "measured_flat_paper"},
                        {SceneSource::ConservativeFallback, "conservative_fallback"},
                        {SceneSource::Legacy, "legacy"}});
}

// A text without scene and scene_source reads as Photographed and Legacy, the member defaults. The
// last four keys are left out when they hold their defaults, so a plain sheet stores no projection
// or guide flags. Unknown keys are skipped, so text carrying additional keys can still be read.
json::Record<PaperLayout> describe(json::Tag<PaperLayout>) {
    return json::record(
               "PaperLayout", json::defaulted("scene", &PaperLayout::scene),
               json::defaulted("scene_source", &PaperLayout::scene_source),
               json::required("width", &PaperLayout::width),
               json::required("height", &PaperLayout::height),
               json::required("ruled", &PaperLayout::ruled),
               json::required("line_spacing", &PaperLayout::line_spacing),
               json::required("left", &PaperLayout::left),
               json::required("right", &PaperLayout::right),
               json::required("top", &PaperLayout::top),
               json::required("bottom", &PaperLayout::bottom),
               json::defaulted("projection", &PaperLayout::projection, {.omit_default = true}),
               json::defaulted("guided", &PaperLayout::guided, {.omit_default = true}),
               json::defaulted("guided_rows", &PaperLayout::guided_rows, {.omit_default = true}),
               json::defaulted("photo_size", &PaperLayout::photo_size, {.omit_default = true}))
        .skipping_unknown_keys();
}

}  // namespace talvine::mcp
