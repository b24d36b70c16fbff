// The passes that touch every pixel of a default page.

#include <benchmark/benchmark.h>

#include <cmath>

#include "base/numeric.hpp"
#include "core/export/blur.hpp"
#include "core/export/pdf.hpp"
#include "core/export/png.hpp"
#include "core/imaging/paper/analysis.hpp"
#include "core/imaging/paper/photo_look.hpp"
#include "core/render/ink/effects.hpp"
#include "core/render/ink/paper_page.hpp"
#include "core/render/ink/text_ink.hpp"
#include "support/results.hpp"
#include "support/ruled_sheet.hpp"

namespace talvine {
namespace {

namespace ink = render::ink;
using test::must;

constexpr std::uint32_t kWidth = 2481;
constexpr std::uint32_t kHeight = 3507;

/// Two rings, with about as much ink as a character of the default size.
GrayImage make_glyph() {
    GrayImage glyph(110, 110);
    for (std::uint32_t y = 0; y < glyph.height; ++y) {
        for (std::uint32_t x = 0; x < glyph.width; ++x) {
            // Distances are taken from the centre at (55, 55) to the nearer of two circles, of
            // radius 48 and 20.
            const double radius = std::hypot(x - 55.0, y - 55.0);
            const double distance = std::min(std::abs(radius - 48), std::abs(radius - 20));
            // Ink is full up to 2 pixels from a circle and fades to nothing at 3: a distance of
            // 2.5 gives about half. Everything beyond would be negative and is clamped to 0.
            glyph.at(x, y) = saturate_cast<std::uint8_t>(255 * (3 - distance));
        }
    }
    return glyph;
}

InkCoverage full_coverage() {
    const GrayImage glyph = make_glyph();
    InkCoverage coverage(kWidth, kHeight);
    // Rows start at 130 to 3330 and columns at 50 to 2300, which makes 17 by 19, or 323 glyphs.
    // The steps are wider than the 110 pixels of a glyph, so none overlap, and the last ones end
    // at 2410 and 3440, inside the page.
    for (int y = 130; y < 3400; y += 200) {
        for (int x = 50; x < 2320; x += 125)
            coverage.blit_max(glyph, x, y);
    }
    return coverage;
}

RgbaImage blank_page() {
    return ink::new_paper_page(kWidth, kHeight, {});
}

RgbaImage written_page() {
    return must(ink::colorize_ink(blank_page(), full_coverage(), ink::InkLook{}, {}));
}

// Only the skew and the bow differ between the pictures. Lines, shadow and noise stay the same, so
// that the cases of the analysis can be compared.
RgbaImage photo(float skew_degrees, float bow) {
    return test::RuledSheet{.width = kWidth,
                            .height = kHeight,
                            .first_line = 300,
                            .spacing = 120,
                            .line_count = 25,
                            .side_margin = 200,
                            .skew_degrees = skew_degrees,
                            .bow = bow,
                            .shadow = 50,
                            .noise = 4}
        .draw();
}

void text_ink(benchmark::State& state) {
    const InkCoverage written = full_coverage();
    RgbaImage page = blank_page();
    // Made once with a fixed seed, so that each run starts from the same random state.
    render::Rng rng(1);
    for (auto _ : state) {
        // The pass works on the coverage in place, so each round needs a new copy of the written
        // one. The time of copying is part of the result.
        InkCoverage coverage = written;
        must(ink::apply_text_ink(coverage, page, {}, rng, {}));
    }
}

void colorize(benchmark::State& state, ink::InkLook look) {
    const InkCoverage coverage = full_coverage();
    RgbaImage page = blank_page();
    // The page is moved in and taken back, which spares a copy of it in each round. It has to be
    // assigned again, since the move gives it up, and from the second round on it already bears
    // ink.
    for (auto _ : state)
        page = must(ink::colorize_ink(std::move(page), coverage, look, {}));
}

void blur(benchmark::State& state, ExportBlur kind) {
    const RgbaImage page = written_page();
    for (auto _ : state)
        must(exporting::blur_export(kind, page, {}));
}

void png(benchmark::State& state) {
    const RgbaImage page = written_page();
    for (auto _ : state)
        must(exporting::encode_png(page));
}

// `pages` is taken by value, so each run begins with its own document, which then gains a page in
// every round.
void pdf_page(benchmark::State& state, exporting::PdfPages pages) {
    const RgbaImage page = written_page();
    for (auto _ : state)
        must(exporting::add_pdf_page(pages, page));
}

void paper_analysis(benchmark::State& state, float skew_degrees, float bow) {
    const RgbaImage image = photo(skew_degrees, bow);
    for (auto _ : state)
        must(imaging::analyze_paper_photo(image, exporting::ExifResult{}));
}

void photo_look(benchmark::State& state) {
    const RgbaImage image = photo(0, 60);
    const RgbaImage layer = ink::coverage_layer_image(full_coverage());
    // Analysed once, outside the timing, since `paper_analysis` measures that step. The projection
    // is optional, and the benchmark cannot go on if none was found in the bowed sheet.
    const imaging::PaperProjection projection =
        must(imaging::analyze_paper_photo(image)).projection.value();
    for (auto _ : state)
        must(imaging::apply_photo_look(projection, image, layer, {}, {}));
}

BENCHMARK(text_ink);
BENCHMARK_CAPTURE(colorize, plain, {});
// The macro passes everything after the case's name on to the function, so the comma inside the
// braces does no harm.
BENCHMARK_CAPTURE(colorize, thick_and_soft, {.thickness = 1.5, .softness = 0.5});
BENCHMARK_CAPTURE(blur, uniform, UniformBlur{2});
BENCHMARK_CAPTURE(blur, gradient, Gradient{{0, 0, 0}, {1, 1, 2}});
BENCHMARK(png);
BENCHMARK_CAPTURE(pdf_page, jpeg, {});
BENCHMARK_CAPTURE(pdf_page, lossless, exporting::PdfPages::new_lossless());
// Each case has one distortion alone: 3 degrees of skew without a bow, then a bow of 60 without
// skew.
BENCHMARK_CAPTURE(paper_analysis, skewed, 3, 0);
BENCHMARK_CAPTURE(paper_analysis, bowed, 0, 60);
BENCHMARK(photo_look);

}  // namespace
}  // namespace talvine
