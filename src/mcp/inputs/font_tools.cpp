/*
 * Describes in JSON the arguments of the font listing tool, which either searches the catalog or
 * renders a sample. FontSample is nested in FontList as its sample key, and a sample takes the
 * place of the search. In both records, usize is set on the members that hold a std::size_t and
 * left out for std::uint32_t.
 */
#include "mcp/inputs/font_tools.hpp"

#include "base/json/record.hpp"

namespace talvine::mcp::inputs {

// The fonts list excludes the current font, which is added by itself, so two IDs give three
// renderings. A crop of [100,200,300,80] starts at x 100, y 200 and ends before x 400, y 280.
json::Record<FontSample> describe(json::Tag<FontSample>) {
    return json::record(
        "FontSample", json::required("draft_id", &FontSample::draft_id),
        json::optional("revision", &FontSample::revision, {.doc = "Omit for latest."}),
        json::optional("section", &FontSample::section,
                       {.doc = "One-based section and page (both default to 1)."}),
        json::optional("page", &FontSample::page, {.usize = true}),
        json::required("fonts", &FontSample::fonts,
                       {.doc = "One or two candidate IDs from list_fonts. The current font is "
                               "shown automatically."}),
        json::optional("crop", &FontSample::crop,
                       {.doc = "Optional common crop [x,y,width,height] in native output pixels. "
                               "Frame real mixed text at writing size."}));
}

// Several defaulted keys have std::optional members, so an omitted value can still be told from a
// given one. For limit, the 20 is therefore stated only in the text, not in the struct.
json::Record<FontList> describe(json::Tag<FontList>) {
    return json::record(
        "FontList",
        json::defaulted(
            "query", &FontList::query,
            {.doc = "Case-insensitive substring of the face, localized family or filename."}),
        json::defaulted("source", &FontList::source),
        json::defaulted("offset", &FontList::offset, {.usize = true}),
        json::defaulted(
            "limit", &FontList::limit,
            {.doc = "Number of faces to return (default 20, maximum 100).", .usize = true}),
        json::defaulted("refresh", &FontList::refresh,
                        {.doc = "Rescan after adding, removing or installing fonts."}),
        json::defaulted("include_sample_guidance", &FontList::include_sample_guidance,
                        {.doc = "Set false only to look up an already approved font or its ID when "
                                "no new style choice is needed. Omit or set true for samples and "
                                "style choices, even with an exact-name query."}),
        json::defaulted("sample", &FontList::sample,
                        {.doc = "Instead of searching, render the same saved page in its current "
                                "font and up to two alternatives.",
                         .hide_default = true}));
}

}  // namespace talvine::mcp::inputs
