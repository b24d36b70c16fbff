/*
 * Ties the members of the edit types to their JSON names and reads the form field through those
 * tables. A scale of 250 fits its type and is read, so `is_valid` has to turn it down afterwards.
 */
#include "base/json/record.hpp"
#include "core/fine_edit/adjustments.hpp"

namespace talvine {

json::Record<Adjustment> describe(json::Tag<Adjustment>) {
    // The strings are the names in the JSON: renaming a C++ member leaves the format alone,
    // changing a string does not.
    return json::record(
        "Adjustment", json::required("id", &Adjustment::id), json::required("dx", &Adjustment::dx),
        json::required("dy", &Adjustment::dy), json::required("scale", &Adjustment::scale),
        json::required("angle", &Adjustment::angle),
        json::required("opacity", &Adjustment::opacity),
        json::defaulted("opacity_ramp", &Adjustment::opacity_ramp, {.omit_default = true}),
        json::optional("color", &Adjustment::color),
        json::defaulted("thickness", &Adjustment::thickness),
        json::defaulted("softness", &Adjustment::softness),
        json::defaulted("warp", &Adjustment::warp, {.omit_default = true}));
}

json::Record<Adjustments> describe(json::Tag<Adjustments>) {
    return json::record("Adjustments", json::required("key", &Adjustments::key),
                        json::required("glyphs", &Adjustments::glyphs));
}

std::optional<Adjustments> fine_edit::parse_adjustments_json(std::string_view text) {
    // The reader's error is dropped here; the caller learns only that there are no edits.
    auto edits = json::read_text<Adjustments>(text);
    return edits ? std::optional(std::move(*edits)) : std::nullopt;
}

}  // namespace talvine
