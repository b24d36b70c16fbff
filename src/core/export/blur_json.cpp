/*
 * Describes `Anchor` and `Gradient` as JSON records and reads a gradient from text through those
 * descriptions. The two `describe` overloads are picked by their tag type, and the members of a
 * `Gradient` are themselves anchors. Malformed text gives no gradient and no error message.
 */
#include "base/json/record.hpp"
#include "core/export/blur_settings.hpp"

namespace talvine {

json::Record<Anchor> describe(json::Tag<Anchor>) {
    // These limits are written out a second time in `in_range` of the blur settings, where the 2
    // is `kMaxBlurSigma`. Change both together, or the described range and the enforced one drift
    // apart.
    return json::record(
        "Anchor",
        json::required("x", &Anchor::x,
                       {.doc = "Horizontal position in the full image, 0 at the leftmost pixel and "
                               "1 at the rightmost.",
                        .min = 0,
                        .max = 1}),
        json::required(
            "y", &Anchor::y,
            {.doc = "Vertical position in the full image, 0 at the top pixel and 1 at the bottom.",
             .min = 0,
             .max = 1}),
        json::required("sigma_px", &Anchor::sigma_px,
                       {.doc = "Gaussian sigma in original image pixels.", .min = 0, .max = 2}));
}

json::Record<Gradient> describe(json::Tag<Gradient>) {
    return json::record(
        "Gradient",
        json::required("from", &Gradient::from,
                       {.doc = "The starting position and blur strength."}),
        json::required("to", &Gradient::to,
                       {.doc = "The distinct end position and blur strength. Outside the segment "
                               "the nearest end strength applies."}));
}

std::optional<Gradient> exporting::parse_gradient_json(std::string_view text) {
    const auto gradient = json::read_text<Gradient>(text);
    return gradient ? std::optional(*gradient) : std::nullopt;
}

}  // namespace talvine
