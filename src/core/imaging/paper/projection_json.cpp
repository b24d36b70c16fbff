/*
 * Ties the members of the projection types to JSON keys, with rulings nested as the rows of their
 * projection and the variant described as a choice between its two kinds.
 */
#include "base/json/record.hpp"
#include "core/imaging/paper/projection.hpp"

namespace talvine::imaging {

json::Record<Ruling> describe(json::Tag<Ruling>) {
    // A missing `curve` reads as empty and an empty one is left out, in which case `ruling_height`
    // follows `heights`.
    return json::record("Ruling", json::required("edges", &Ruling::edges),
                        json::required("heights", &Ruling::heights),
                        json::defaulted("curve", &Ruling::curve, {.omit_default = true}))
        .skipping_unknown_keys();
}

json::Record<Rotated> describe(json::Tag<Rotated>) {
    return json::record("Rotated", json::required("angle", &Rotated::angle),
                        json::required("photo_center", &Rotated::photo_center),
                        json::required("layout_center", &Rotated::layout_center))
        .skipping_unknown_keys();
}

json::Record<Rulings> describe(json::Tag<Rulings>) {
    return json::record("Rulings", json::required("first", &Rulings::first),
                        json::required("step", &Rulings::step),
                        json::required("layout_edges", &Rulings::layout_edges),
                        json::required("columns", &Rulings::columns),
                        json::required("rows", &Rulings::rows))
        .skipping_unknown_keys();
}

json::Choice<PaperProjection> describe(json::Tag<PaperProjection>) {
    // The names stand in the order of the variant's alternatives, so the two lists must change
    // together.
    return json::tagged<PaperProjection>("PaperProjection", {"Rotated", "Rulings"});
}

}  // namespace talvine::imaging
