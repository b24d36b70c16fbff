/*
 * Turns the two optional blur fields of a form into at most one validated `ExportBlur`.
 * `export_blur_from_form` rejects a double choice first, then passes the one value present to its
 * validator, and both validators share the same range test.
 */
#include "core/export/blur_settings.hpp"

namespace talvine::exporting {
namespace {

/// NaN is not.
bool is_between_zero_and(double most, double value) {
    // Every comparison with NaN is false, so this form rejects it. The negated form, `!(value < 0
    // || value > most)`, would let it through.
    return value >= 0 && value <= most;
}

bool in_range(const Anchor& anchor) {
    return is_between_zero_and(1, anchor.x) && is_between_zero_and(1, anchor.y) &&
           is_between_zero_and(kMaxBlurSigma, anchor.sigma_px);
}

}  // namespace

// A gradient from sigma 0 to 1.5 counts as a blur, while a present `UniformBlur{0}` does not.
bool blurs(const std::optional<ExportBlur>& blur) {
    return blur && std::visit([](const auto& kind) { return kind.blurs(); }, *blur);
}

Result<std::optional<ExportBlur>> export_blur_from_form(std::optional<double> sigma_px,
                                                        const std::optional<Gradient>& gradient) {
    if (sigma_px && gradient) {
        return fail("invalid_parameter",
                    "Supply only one of export_blur_px and export_blur_gradient, even when the "
                    "uniform value is 0.");
    }
    if (sigma_px) {
        TRY(validate_blur_sigma(*sigma_px));
        // A sigma of 0 is returned as a present blur, not as none.
        return UniformBlur{*sigma_px};
    }
    if (gradient) {
        TRY(validate_gradient(*gradient));
        return *gradient;
    }
    return std::nullopt;
}

Result<> validate_blur_sigma(double sigma_px) {
    if (is_between_zero_and(kMaxBlurSigma, sigma_px)) return {};
    return fail("invalid_parameter",
                "export_blur_px must be a Gaussian sigma from 0 to 2 original image pixels.");
}

Result<> validate_gradient(const Gradient& gradient) {
    const auto& [from, to] = gradient;
    if (!in_range(from) || !in_range(to)) {
        return fail("invalid_parameter",
                    "export_blur_gradient requires x and y from 0 to 1, and sigma_px from 0 to 2 "
                    "original image pixels.");
    }
    // Only exactly equal positions fail, since they leave the gradient without a direction.
    // Anchors that differ in x or y alone pass, and so do equal strengths.
    if (from.x == to.x && from.y == to.y) {
        return fail("invalid_parameter",
                    "export_blur_gradient needs two distinct anchor positions.");
    }
    return {};
}

}  // namespace talvine::exporting
