// Parting lines into segments should take time in proportion to their glyphs, even where every gap
// of a line is wide enough to be a gutter and asks the lines around it whether it is one: compare
// the two lengths.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "pdf/text/margin_notes.hpp"
#include "pdf/text/paragraphs.hpp"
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

// Looking for notes in the margins of a page asks where most of its wide lines start and end,
// which should take time in proportion to the lines, not to their square.
void PageOfWideLines(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<TextSegment> page;
    for (std::size_t line = 0; line < count; ++line) {
        // Lines that end at one of a few places, as ragged or justified lines do, and start a
        // little apart, as indented ones do.
        const double start = 72 + 0.4 * static_cast<double>(line % 7);
        const double end = 500 - 3.0 * static_cast<double>(line % 11);
        const double top = 12.0 * static_cast<double>(line);
        page.push_back({.text = "words of a wide line of text",
                        .box = {start, top, end, top + 10},
                        .size = 10,
                        .group = line,
                        .weight = 24});
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(layout::take_margin_notes(page));
    }
}
BENCHMARK(PageOfWideLines)->Arg(2'000)->Arg(8'000)->Unit(benchmark::kMillisecond);

// A long index asks of each entry that ends in its page without a leader whether the leaders
// around it end there, which should take time in proportion to the entries, not to their square.
void PageOfLeaders(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<TextSegment> page;
    for (std::size_t line = 0; line < count; ++line) {
        // Every other entry reaches its page through dots; the rest end in it, close to their
        // words, at the same edge.
        const bool dotted = line % 2 == 0;
        const double end = 500 - 0.5 * static_cast<double>(line % 5);
        const double top = 12.0 * static_cast<double>(line);
        const std::string text = dotted ? "an entry of the index . . . . . . . . 12"
                                        : "another entry whose words reach its page 13";
        page.push_back({.text = text,
                        .box = {72, top, end, top + 10},
                        .size = 10,
                        .group = line,
                        .weight = text.size(),
                        .end_size = 10,
                        .baseline = top + 8,
                        .body_size = 10});
    }
    for (auto _ : state) {
        layout::PageLines lines;
        const layout::Segments stretch(page);
        lines.add_direction({&stretch, 1}, 0, {});
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(PageOfLeaders)->Arg(1'000)->Arg(4'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvine::pdf
