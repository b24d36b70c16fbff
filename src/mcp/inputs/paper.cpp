/*
 * Gives the JSON form of the paper settings and of hand-measured baselines. The enumeration
 * overloads fix the text of each mode and scene, and the guide overload explains how to measure a
 * ruling in photo pixels as well as naming its keys.
 */
#include "mcp/inputs/paper.hpp"

#include "base/json/record.hpp"

namespace talvine::mcp::inputs {

json::Enumeration<PaperMode> describe(json::Tag<PaperMode>) {
    return json::enumeration<PaperMode>(
        "PaperMode", {{PaperMode::Photo, "photo"}, {PaperMode::Flatten, "flatten"}});
}

// PaperLayout uses this enumeration for its stored scene, so a changed name affects saved layouts
// as well as requests.
json::Enumeration<PaperScene> describe(json::Tag<PaperScene>) {
    return json::enumeration<PaperScene>("PaperScene",
                                         {{PaperScene::Artwork, "artwork"},
                                          {PaperScene::CleanNotes, "clean_notes"},
                                          {PaperScene::Photographed, "photographed"}});
}

// A straight ruling needs just left and right, and omit_default leaves an empty via out of the
// written JSON. Points in via are interior and run left to right: left [100,400], via [[900,390]]
// and right [1700,405] give two segments. With the maximum of seven points a guide has eight
// segments.
json::Record<Guide> describe(json::Tag<Guide>) {
    return json::record(
        "Guide",
        json::required(
            "row", &Guide::row,
            {.doc = "Count writable baselines from row 0. At the image center, leave one full row "
                    "interval above row 0; on a tight crop start at the next visible ruling."}),
        json::required("left", &Guide::left,
                       {.doc = "Left end [x,y] of this ruling or chosen field in native photo "
                               "pixels. For full-width ruled writing, measure its actual end on "
                               "this row, including any change in x with perspective."}),
        json::required("right", &Guide::right,
                       {.doc = "Right end [x,y] of the same ruling or field. On a printed line use "
                               "its center, leaving ink clearance to the layout."}),
        json::defaulted("via", &Guide::via,
                        {.doc = "Optional interior [x,y] measurements for a curved ruling, ordered "
                                "left to right. The projection follows straight segments through "
                                "these points (up to seven per guide).",
                         .max_len = 7,
                         .omit_default = true}));
}

}  // namespace talvine::mcp::inputs
