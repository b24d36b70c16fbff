// Parting lines into segments should take time in proportion to their glyphs, even where every gap
// of a line is wide enough to be a gutter and asks the lines around it whether it is one: compare
// the two lengths.

#include <benchmark/benchmark.h>

#include <vector>

#include "pdf/text/segments.hpp"

namespace talvine::pdf {
namespace {

constexpr int kLines = 9;

void LinesOfGlyphsApart(benchmark::State& state) {
    const auto glyphs_a_line = static_cast<int>(state.range(0));
    std::vector<PdfGlyph> glyphs;
    for (int line = 0; line < kLines; ++line) {
        for (int glyph = 0; glyph < glyphs_a_line; ++glyph) {
            // An em apart: a gutter's width.
            glyphs.push_back({.text = "a",
                              .along = 1.6 * glyph,
                              .across = 1.2 * line,
                              .advance = 0.6,
                              .size = 1});
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(build_segments(glyphs));
    }
}
BENCHMARK(LinesOfGlyphsApart)->Arg(10'000)->Arg(40'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvine::pdf
