#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "base/json/fwd.hpp"
#include "base/result.hpp"

namespace talvine {

/// A blur strength at a place in the image.
struct Anchor {
    /// Fractions of the image's width and height, 0..1.
    double x = 0;
    double y = 0;
    /// The Gaussian sigma in pixels, 0..2.
    double sigma_px = 0;

    bool operator==(const Anchor&) const = default;
};

/// A blur that changes evenly from one anchor to the other, and stays constant beyond them.
struct Gradient {
    Anchor from;
    Anchor to;

    bool blurs() const { return from.sigma_px > 0 || to.sigma_px > 0; }
    bool operator==(const Gradient&) const = default;
};

json::Record<Anchor> describe(json::Tag<Anchor>);
json::Record<Gradient> describe(json::Tag<Gradient>);

struct UniformBlur {
    double sigma_px = 0;

    bool blurs() const { return sigma_px > 0; }
    bool operator==(const UniformBlur&) const = default;
};

/// The softening of exported pages.
using ExportBlur = std::variant<UniformBlur, Gradient>;

namespace exporting {

inline constexpr double kMaxBlurSigma = 2;

/// Whether a blur is present and has a sigma above 0.
bool blurs(const std::optional<ExportBlur>& blur);

/// Reads the form of a gradient without checking its ranges; none if it is malformed.
std::optional<Gradient> parse_gradient_json(std::string_view text);

/// Combines the form fields `export_blur_px` and `export_blur_gradient`, which exclude each other.
Result<std::optional<ExportBlur>> export_blur_from_form(std::optional<double> sigma_px,
                                                        const std::optional<Gradient>& gradient);

Result<> validate_blur_sigma(double sigma_px);
Result<> validate_gradient(const Gradient& gradient);

}  // namespace exporting
}  // namespace talvine
