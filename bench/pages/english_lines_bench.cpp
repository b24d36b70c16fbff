// Lines and pages that a few pages of English take in the usual styles, to compare word spacings:
//   pages_bench --benchmark_filter=english_lines
// With TALVINE_BENCH_PAGES set to a folder, the pages are also written there as PNG, to read back.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/export/png.hpp"
#include "core/fonts/shipped_fonts.hpp"
#include "support/render/sample_job.hpp"
#include "support/render/styles.hpp"
#include "support/results.hpp"

namespace talvine::render {
namespace {

/// Plain English with some dialogue, about five thousand characters.
std::string english() {
    // Both paragraphs end in a line feed, so copies can be joined as they are, each starting a new
    // paragraph.
    constexpr std::string_view kPassage =
        "The blue light of the morning came slowly over the hills, and the river below the bridge "
        "was still as glass. Nobody in the village had seen the old mill turn for years, yet every "
        "child knew the story of the miller who ground his flour by night. When the wind rose "
        "from the west, the roof would creak and the wheel would shiver, as if it remembered the "
        "water that once ran through it. My grandmother said that a house keeps the voices of "
        "those who lived in it, and that a patient listener may hear them on a quiet evening.\n"
        "The fog had not lifted by the time the ferry reached the island, and the harbour lay "
        "grey and quiet under it. Margaret stood at the rail with her daughter, watching the ropes "
        "thrown across the narrow strip of water. \"It always looks like this in the mist,\" she "
        "said. \"Will you remember the way to the house, or shall I take your hand again?\" Her "
        "daughter laughed and shook her head. \"I know the way,\" she said. \"Past the chapel, and "
        "then left, and then along the wall until the gate that sticks.\"\n";
    std::string text;
    // Whole passages are appended, so the text stops at a paragraph's end and runs past 5000
    // characters by less than one passage.
    while (text.size() < 5000) {
        text += kPassage;
    }
    return text;
}

// The name serves both as the benchmark's label and as the start of the PNG file names, so it must
// be fit for a file name.
struct Style {
    const char* name;
    Parameters params;
    std::string_view font = fonts::kDefaultFont;
};

// A4 is 8.27 by 11.69 inches, which at 150 dots per inch gives 1240 by 1754 pixels. The sheet's
// size is set last, over the one that the application's defaults bring.
Parameters a4_at_150dpi(float font_size) {
    Parameters params = test::application_defaults_at(font_size);
    params.width = 1240;
    params.height = 1754;
    return params;
}

// The benchmark's first argument is an index into this table, so a new style also needs its index
// in the registration below.
const Style kStyles[] = {
    {"assistant", test::assistant_style()},
    {"homework", test::assistant_homework(), fonts::kHomeworkFont},
    {"application", test::application_defaults()},
    {"A4_150dpi_34", a4_at_150dpi(34)},
    {"A4_150dpi_48", a4_at_150dpi(48)},
    {"A4_150dpi_64", a4_at_150dpi(64)},
};

void english_lines(benchmark::State& state) {
    const Style& style = kStyles[state.range(0)];
    // A copy, since the seed and the fine edit switch change below while the table stays as it is.
    Parameters params = style.params;
    params.seed = static_cast<std::uint64_t>(state.range(1));
    const char* folder = std::getenv("TALVINE_BENCH_PAGES");
    const std::string text = english();
    for (auto _ : state) {
        // The counting run needs glyphs that still carry their baselines, which GlyphSink receives
        // one page at a time.
        params.fine_edit = true;
        std::uint64_t pages = 0;
        std::uint64_t lines = 0;
        const auto count = [&](std::uint64_t, std::vector<fine_edit::FineGlyphImage> glyphs) {
            // Glyphs that share a baseline count as one line: baselines 100, 100 and 160 make two.
            // The set is new for each page, so equal heights on two pages count twice.
            std::set<int> baselines;
            for (const auto& glyph : glyphs) {
                baselines.insert(glyph.baseline);
            }
            ++pages;
            lines += baselines.size();
            return Result<>();
        };
        test::must(
            render_pages(test::sample_job(text, params, style.font), {}, {}, GlyphSink{count}));
        state.counters["pages"] = static_cast<double>(pages);
        state.counters["lines"] = static_cast<double>(lines);
    }
    state.SetLabel(style.name);
    // The PNGs are written after the timed loop, so encoding and disk work stay out of the
    // measured time.
    if (!folder) return;
    // The same text and seed are rendered again, now as whole pages for PageSink instead of
    // separate glyphs.
    params.fine_edit = false;
    const auto write = [&](std::uint64_t page, RgbaImage&& image) -> Result<> {
        const std::vector<std::uint8_t> png = TRY(exporting::encode_png(image));
        // Page 0 of the homework style with seed 2 goes to homework_seed2_1.png, replacing a file
        // of that name. The folder must exist beforehand.
        std::ofstream(std::filesystem::path(folder) /
                      fmt::format("{}_seed{}_{}.png", style.name, params.seed, page + 1))
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
        return {};
    };
    test::must(render_pages(test::sample_job(text, params, style.font), {}, {}, PageSink{write}));
}

// Six styles with three seeds make 18 benchmarks. One iteration each is enough, because the page
// and line counters are the result here and not the time.
BENCHMARK(english_lines)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1, 2, 3}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvine::render
