/*
 * Draws a page into a photograph by visiting the photo's pixels, mapping each one back to a point
 * of the page and blending the sample found there over the pixel. `apply_photo_look` chooses the
 * route. Without shadows, blur or a transparent result, the page goes straight onto the photo.
 * Otherwise it goes onto a separate ink layer, which is darkened, then blurred, then laid over the
 * photo unless the background is to stay transparent. Layer and photo have the same size, so one
 * pixel index serves both.
 */
#include "core/imaging/paper/photo_look.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "base/numeric.hpp"
#include "core/export/blur.hpp"
#include "core/imaging/blend.hpp"

namespace talvine::imaging {
namespace {

/// Rulings are followed down the photograph in strips this wide, which reads memory row by row
/// and yet keeps the table of their heights small.
constexpr std::uint32_t kStripColumns = 64;

/// Follows one column of the photograph downwards, from one pair of rulings to the next.
class ColumnWalk {
public:
    // `height` reads `rulings_` and `x_`, so both must stay declared before `upper_` and `lower_`.
    // Two rows must exist, which `project_onto_photo` checks.
    ColumnWalk(const Rulings& rulings, float x)
        : rulings_(rulings), x_(x), upper_(height(0)), lower_(height(1)) {}

    /// `y` must not decrease from call to call.
    PaperPoint paper_point(float y) {
        // Stops at the last pair of rulings: with 5 rows `row_` ends at 3, and points below the
        // last ruling are extrapolated from rows 3 and 4.
        while (lower_ < y && row_ + 2 < rulings_.rows.size()) {
            ++row_;
            // The old lower ruling becomes the upper one, so a column computes the height of a
            // ruling once at most.
            upper_ = std::exchange(lower_, height(row_ + 1));
        }
        return paper_point_between(rulings_, row_, upper_, lower_, {x_, y});
    }

private:
    float height(std::size_t row) const {
        return ruling_height(rulings_.rows[row], rulings_.columns, x_);
    }

    const Rulings& rulings_;
    float x_;
    std::size_t row_ = 0;
    float upper_;
    float lower_;
};

Result<> project(const Rotated& sheet, RgbaImage& destination, const RgbaImage& page,
                 const CancelFlag& cancel) {
    const Rotation to_paper = Rotation::to_paper(sheet);
    for (std::uint32_t y = 0; y < destination.height; ++y) {
        TRY(check_cancelled(cancel));
        for (std::uint32_t x = 0; x < destination.width; ++x) {
            sample_over(destination.at(x, y), page,
                        to_paper({static_cast<float>(x), static_cast<float>(y)}));
        }
    }
    return {};
}

Result<> project(const Rulings& rulings, RgbaImage& destination, const RgbaImage& page,
                 const CancelFlag& cancel) {
    for (std::uint32_t left = 0; left < destination.width; left += kStripColumns) {
        TRY(check_cancelled(cancel));
        std::vector<ColumnWalk> columns;
        // The last strip may be narrower: a width of 150 gives strips of 64, 64 and 22 columns.
        for (std::uint32_t i = 0; i < std::min(kStripColumns, destination.width - left); ++i) {
            columns.emplace_back(rulings, static_cast<float>(left + i));
        }
        // Rows form the outer loop, so each walk sees y ascending as it requires. The next strip
        // starts again at y = 0 and therefore needs new walks.
        for (std::uint32_t y = 0; y < destination.height; ++y) {
            for (std::size_t i = 0; i < columns.size(); ++i) {
                sample_over(destination.at(left + i, y), page,
                            columns[i].paper_point(static_cast<float>(y)));
            }
        }
    }
    return {};
}

/// Calls `visit` with the index of every pixel of an image of this size.
template <class Visit>
Result<> for_each_pixel(const RgbaImage& image, const CancelFlag& cancel, Visit visit) {
    for (std::size_t y = 0; y < image.height; ++y) {
        TRY(check_cancelled(cancel));
        for (std::size_t x = 0; x < image.width; ++x)
            visit(y * image.width + x);
    }
    return {};
}

/// Darkens ink by up to `percent`, as far as the paper under it is in shadow.
Result<> cast_shadows(RgbaImage& ink, const RgbaImage& photo, unsigned percent,
                      const CancelFlag& cancel) {
    // Full light for a channel: 255 of darkness times 255 of alpha times 100 percent. Times a
    // channel of 255, plus the rounding half, it still fits in 32 unsigned bits.
    constexpr unsigned kFullLight = 255 * 255 * 100;
    return for_each_pixel(ink, cancel, [&](std::size_t i) {
        Rgba& pixel = ink.pixels[i];
        if (pixel.a == 0) return;
        const Rgba paper = photo.pixels[i];
        for (const auto channel : {&Rgba::r, &Rgba::g, &Rgba::b}) {
            // With `percent` 50, opaque paper at 155 takes 100 * 255 * 50 = 1275000 from 6502500,
            // so ink of 200 becomes 161. Above 100 percent the subtraction could wrap.
            const unsigned light = kFullLight - (255u - paper.*channel) * paper.a * percent;
            pixel.*channel =
                static_cast<std::uint8_t>((light * pixel.*channel + kFullLight / 2) / kFullLight);
        }
    });
}

Rgba ink_on_photo(Rgba ink, Rgba photo) {
    blend_pixel_float(photo, ink);
    return photo;
}

}  // namespace

void sample_over(Rgba& pixel, const RgbaImage& page, PaperPoint position) {
    const auto [x, y] = position;
    // Written so that a position that is not a number counts as outside.
    if (!(x >= 0 && y >= 0 && x < static_cast<float>(page.width) &&
          y < static_cast<float>(page.height)))
        return;
    const auto left = saturate_cast<std::uint32_t>(x);
    const auto top = saturate_cast<std::uint32_t>(y);
    // In the last column or row the neighbour is the edge pixel itself. An empty page never gets
    // here, so the subtraction cannot wrap.
    const std::uint32_t right = std::min(left + 1, page.width - 1);
    const std::uint32_t bottom = std::min(top + 1, page.height - 1);
    const std::array colors{page.at(left, top), page.at(right, top), page.at(left, bottom),
                            page.at(right, bottom)};
    if ((colors[0].a | colors[1].a | colors[2].a | colors[3].a) == 0) return;

    const float fx = x - static_cast<float>(left);
    const float fy = y - static_cast<float>(top);
    std::array weights{(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    float ink_alpha = 0;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // Weighting by alpha keeps the colour of transparent neighbours out of the mix. Halfway
        // between opaque black and a transparent pixel, `ink_alpha` is 0.5 and the ink is black,
        // so an opaque grey of 200 below becomes 100.
        weights[i] *= static_cast<float>(colors[i].a) / 255;
        ink_alpha += weights[i];
    }
    // Reached when the only neighbours with ink have zero weight. Going on over a transparent
    // pixel would divide by an `alpha` of zero.
    if (ink_alpha <= 0) return;

    const float showing_through = static_cast<float>(pixel.a) / 255 * (1 - ink_alpha);
    const float alpha = ink_alpha + showing_through;
    const auto mix = [&](std::uint8_t Rgba::*channel) {
        float ink = 0;
        for (std::size_t i = 0; i < colors.size(); ++i)
            ink += weights[i] * colors[i].*channel;
        return round_to<std::uint8_t>((pixel.*channel * showing_through + ink) / alpha);
    };
    // All three channels are mixed from the old pixel, because the braces are evaluated before the
    // assignment.
    pixel = {mix(&Rgba::r), mix(&Rgba::g), mix(&Rgba::b), round_to<std::uint8_t>(alpha * 255)};
}

Result<RgbaImage> project_onto_photo(const PaperProjection& projection, RgbaImage destination,
                                     const RgbaImage& page, const CancelFlag& cancel) {
    if (!is_usable(projection))
        return fail("invalid_parameter", "A paper projection needs at least two rulings.");
    TRY(std::visit([&](const auto& kind) { return project(kind, destination, page, cancel); },
                   projection));
    return destination;
}

Result<RgbaImage> apply_photo_look(const PaperProjection& projection, const RgbaImage& photo,
                                   const RgbaImage& page, const Parameters& parameters,
                                   const CancelFlag& cancel) {
    const std::optional<Gradient>& focus = parameters.photo_ink_focus;
    // Checked before anything is drawn, so an invalid gradient fails even if it would not blur.
    if (focus) TRY(exporting::validate_gradient(*focus));
    const bool blurs = focus && focus->blurs();
    const bool lit = parameters.photo_ink_light > 0;
    const bool transparent = parameters.transparent_background && !parameters.pdf_save;
    if (!blurs && !lit && !transparent) return project_onto_photo(projection, photo, page, cancel);

    RgbaImage ink =
        TRY(project_onto_photo(projection, RgbaImage(photo.width, photo.height), page, cancel));
    // Shadows come before the blur, while the ink still lies at its sharp position over the paper
    // that shades it.
    if (lit) TRY(cast_shadows(ink, photo, parameters.photo_ink_light, cancel));
    if (blurs) {
        RgbaImage blurred = TRY(exporting::blur_export(*focus, ink, cancel));
        if (!lit && !transparent) {
            // Where the ink is in focus, the page stays bit for bit what it is without the blur.
            RgbaImage result = TRY(project_onto_photo(projection, photo, page, cancel));
            TRY(for_each_pixel(result, cancel, [&](std::size_t i) {
                // Blending through the layer rounds once more than drawing directly, so just the
                // pixels that the blur changed are replaced. They start from the bare photo, since
                // `result` already holds the sharp ink.
                if (blurred.pixels[i] != ink.pixels[i])
                    result.pixels[i] = ink_on_photo(blurred.pixels[i], photo.pixels[i]);
            }));
            return result;
        }
        ink = std::move(blurred);
    }
    if (!transparent) {
        TRY(for_each_pixel(ink, cancel, [&](std::size_t i) {
            ink.pixels[i] = ink_on_photo(ink.pixels[i], photo.pixels[i]);
        }));
    }
    return ink;
}

}  // namespace talvine::imaging
