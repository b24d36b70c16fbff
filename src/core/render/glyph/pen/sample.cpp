/*
 * Measures a font by rasterising a few of its characters at `kProbeSize` and reading pen width,
 * letter heights, slant and sign shapes off the bitmaps. `build_glyph_context` runs these
 * measurements on the primary font, then adds the job's settings. Letter heights and pen width are
 * stored as fractions of the size, while the bracket samples stay bitmaps at the probe size. Where
 * a pen, height or radical measurement finds nothing usable, the value that the calibration
 * started with stands in, and clamps bound what an unusual font can give.
 */
#include "core/render/glyph/pen/sample.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "base/median.hpp"
#include "core/fonts/builtin_fonts.hpp"
#include "core/render/glyph/glyph.hpp"

namespace talvine::render::glyph::pen::sample {
namespace {

using fonts::FontFace;

/// Takes in more of the anti-aliased edge than `InkCoverage::kSolid`.
constexpr std::uint8_t kFaintInk = 96;

/// Empty when the font lacks the character.
GrayImage probe(const FontFace& font, char32_t c) {
    return font.probe(c, kProbeSize).value_or(fonts::RasterGlyph{}).coverage;
}

/// What the font shows for the character, be it the missing-glyph shape.
fonts::RasterGlyph shown_glyph(const FontFace& font, char32_t c) {
    return font.rasterize(font.glyph_index(c), kProbeSize).value_or(fonts::RasterGlyph{});
}

/// In reading order.
std::vector<Point> ink_points(const GrayImage& bitmap, std::uint8_t threshold) {
    std::vector<Point> points;
    for (std::uint32_t y = 0; y < bitmap.height; ++y) {
        for (std::uint32_t x = 0; x < bitmap.width; ++x) {
            if (bitmap.at(x, y) >= threshold) points.push_back(point_at(x, y));
        }
    }
    return points;
}

/// Of the points that pass the test. NaN without any, which then fails every comparison.
template <typename Test>
Point centroid(const std::vector<Point>& points, Test test) {
    Point sum;
    float count = 0;
    for (const Point p : points) {
        if (!test(p)) continue;
        sum = sum + p;
        ++count;
    }
    return {sum.x / count, sum.y / count};
}

// Takes the median over characters with different strokes, so that one odd reading does not set
// the pen. A character without a measurable width is left out, and with none left the existing
// factor is used, clamped like a measured one.
void measure_pen(const FontFace& font, PenCalibration& pen) {
    std::vector<float> samples;
    for (const char32_t c : std::u32string_view(U"nx1十口")) {
        if (const auto width = stroke_width(probe(font, c), kFaintInk))
            samples.push_back(*width / kProbeSize);
    }
    const float factor = upper_median(std::move(samples)).value_or(pen.pen_factor);
    pen.pen_factor = std::clamp(factor, 0.009F, 0.065F);
}

/// Of those characters that the font draws, as fractions of the size.
std::vector<float> heights_of(const FontFace& font, std::u32string_view characters) {
    std::vector<float> heights;
    for (const char32_t c : characters) {
        if (const std::uint32_t rows = probe(font, c).height) heights.push_back(rows / kProbeSize);
    }
    return heights;
}

// The order matters: `x_height` bounds the body height from above and the capitals from below, so
// it has to be settled first.
void measure_heights(const FontFace& font, PenCalibration& pen) {
    if (const fonts::GlyphMetrics x = shown_glyph(font, U'x').metrics; x.height > 0) {
        pen.x_height = std::clamp(x.height / kProbeSize, 0.3F, 0.7F);
        // Metrics count upwards from the baseline but drawing counts downwards, hence the negative
        // divisor. An x that stands on the baseline and is half the size tall gives -0.25.
        pen.x_center = std::clamp((x.ymin + x.height * 0.5F) / -kProbeSize, -0.4F, -0.16F);
    }
    const float body = upper_median(heights_of(font, U"nuocx")).value_or(pen.x_height);
    pen.body_height = std::clamp(body, 0.25F, pen.x_height);

    const std::vector<float> capitals = heights_of(font, U"H1");
    const float capital = capitals.empty() ? pen.cap_height : capitals.front();
    pen.cap_height = std::clamp(capital, pen.x_height, 0.9F);
}

/// From the middle third of the digit 1, which has neither its flag nor its foot.
float measure_slant(const FontFace& font) {
    const GrayImage one = shown_glyph(font, U'1').coverage;
    const std::uint32_t first_row = one.height / 3;
    // Of 50 rows this keeps 17, from row 16 to row 32.
    const GrayImage middle = one.crop(0, first_row, one.width, 2 * one.height / 3 - first_row);
    const std::vector<Point> ink = ink_points(middle, InkCoverage::kSolid);
    if (ink.empty()) return 0;

    // Ink points come in reading order, so the first lies in the top inked row and the last in the
    // bottom one. The slant is the columns gained per row climbed, positive when the digit leans
    // right.
    const Point upper = centroid(ink, [&](Point p) { return p.y == ink.front().y; });
    const Point lower = centroid(ink, [&](Point p) { return p.y == ink.back().y; });
    return std::clamp((upper.x - lower.x) / std::max(lower.y - upper.y, 1.0F), -0.12F, 0.12F);
}

/// The font's < or >, if its middle really points away from its two ends.
std::optional<GrayImage> sample_bracket(const FontFace& font, char32_t c) {
    GrayImage bitmap = probe(font, c);
    if (bitmap.width < 3 || bitmap.height < 3) return std::nullopt;
    Glyph sign = trimmed_glyph(std::move(bitmap), 0, 0, 0);

    const std::vector<Point> ink = ink_points(sign.bitmap, kFaintInk);
    // The mean column of the ink in the upper, middle or lower third, numbered 0 to 2. In a sign
    // 30 rows high, rows 10 to 19 are band 1.
    const auto mean_column = [&](int band) {
        return centroid(ink,
                        [&](Point p) { return 3 * round_to<int>(p.y) / sign.height() == band; })
            .x;
    };
    const float ends = (mean_column(0) + mean_column(2)) / 2;
    const float opening = c == U'<' ? ends - mean_column(1) : mean_column(1) - ends;
    // With ends at column 20, the middle at 8 and a width of 30, a < opens by 12, well over 3.6. A
    // band without ink makes `opening` NaN, and the sign is turned down.
    if (opening > 0.12F * sign.width()) return std::move(sign.bitmap);
    return std::nullopt;
}

/// The landmarks of a font's radical sign, in pixels of its bitmap.
struct RadicalFrame {
    float left;
    float top;
    float height;
    /// The row of the left end, and the column of the bottom.
    float start_y;
    float vertex_x;
};

// Describes the sign by five points in a frame where the left end is at x = 0, the top of the
// upstroke at x = 1, and y runs from 0 at the top to 1 at the bottom. Gives nothing unless the
// upstroke lies right of the vertex both at half height and at the top, a test that NaN fails too.
std::optional<RadicalTemplate> trace_radical(const std::vector<Point>& ink,
                                             const RadicalFrame& sign) {
    const auto upstroke_x = [&](float depth) {
        const float row = sign.top + depth * sign.height;
        return centroid(ink,
                        [&](Point p) { return std::abs(p.y - row) <= 1 && p.x > sign.vertex_x; })
            .x;
    };
    // The top row may hold a bar, so the upstroke is extended to it from two rows below.
    const float high_x = upstroke_x(0.16F);
    const float middle_x = upstroke_x(0.5F);
    // Depth 0.16 to 0.5 spans 0.34 and the way up to the top another 0.16, a ratio of 8/17.
    // Columns 30 and 23.2 thus extend to 33.2.
    const float top_x = high_x + (high_x - middle_x) * (8.0F / 17);
    if (!(sign.vertex_x < middle_x && sign.vertex_x < top_x)) return std::nullopt;

    // The first match in reading order is the highest ink left of the vertex, the peak of the
    // tick.
    const auto tick = std::ranges::find_if(ink, [&](Point p) { return p.x < sign.vertex_x; });
    if (tick == ink.end()) return std::nullopt;
    const auto u = [&](float x) { return (x - sign.left) / (top_x - sign.left); };
    const auto v = [&](float y) { return (y - sign.top) / sign.height; };
    return RadicalTemplate{{{0, v(sign.start_y)},
                            {u(tick->x), v(tick->y)},
                            {u(sign.vertex_x), 1},
                            {u(middle_x), 0.5F},
                            {1, 0}}};
}

void measure_radical(const FontFace& font, PenCalibration& pen) {
    const GrayImage bitmap = probe(font, U'√');
    const std::vector<Point> ink = ink_points(bitmap, InkCoverage::kSolid);
    // Has to come first, since the lines below take the first and last ink point.
    if (bitmap.width < 8 || bitmap.height < 12 || ink.size() < 8) return;

    const float left = std::ranges::min(ink, {}, &Point::x).x;
    const float top = ink.front().y;
    const float bottom = ink.back().y;
    const float height = bottom - top;
    const float reach = centroid(ink, [&](Point p) { return p.y <= top + 1; }).x - left;
    if (height < 8 || reach < 4) return;

    const float start_y = centroid(ink, [&](Point p) { return p.x <= left + 1; }).y;
    const float vertex_x = centroid(ink, [&](Point p) { return p.y >= bottom - 1; }).x;
    const float bend_x = left + 0.45F * (vertex_x - left);
    // Starting from the row of the left end, the bend can only move up.
    float bend_y = start_y;
    for (const Point p : ink) {
        if (std::abs(p.x - bend_x) <= 1.5F) bend_y = std::min(bend_y, p.y);
    }

    pen.radical_points =
        trace_radical(ink, {left, top, height, start_y, vertex_x}).value_or(pen.radical_points);
    pen.radical_start_height = std::clamp((start_y - top) / height, 0.45F, 0.83F);
    pen.radical_bend_height = std::clamp((bend_y - top) / height, 0.42F, 0.82F);
    pen.radical_vertex_x = std::clamp((vertex_x - left) / reach, 0.26F, 0.6F);
}

void calibrate(const FontFace& font, PenCalibration& pen) {
    measure_pen(font, pen);
    measure_heights(font, pen);
    pen.slant = measure_slant(font);
    pen.less_sample = sample_bracket(font, U'<');
    pen.greater_sample = sample_bracket(font, U'>');
    measure_radical(font, pen);
}

/// Lines bow as much as the letters are perturbed: fully at the default sigmas.
float bow_factor(const Parameters& parameters) {
    // Shift and turn count equally: sigmas of 3, 3 and 0.05 give 1, while 1.5, 1.5 and 0 give
    // 0.25.
    const float shift = (parameters.perturb_x_sigma + parameters.perturb_y_sigma) / 6;
    const float turn = parameters.perturb_theta_sigma / 0.05F;
    return std::clamp(0.5F * (shift + turn), 0.0F, 1.0F);
}

}  // namespace

Result<GlyphContext> build_glyph_context(const fonts::FontSet& fonts,
                                         const Parameters& parameters) {
    GlyphContext context;
    calibrate(fonts.primary(), context);
    context.fonts = &fonts;
    if (parameters.latin_font) {
        context.latin_font = TRY(fonts::builtin_latin_font(*parameters.latin_font));
    }
    context.latin_scale = parameters.latin_font_scale / 100.0F;
    context.digits_latin = parameters.latin_digits;
    context.math_loose = parameters.math_writing_style == MathWritingStyle::loose;
    context.seed = parameters.seed;
    context.bow_factor = bow_factor(parameters);
    return context;
}

}  // namespace talvine::render::glyph::pen::sample
