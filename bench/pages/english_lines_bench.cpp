// Lines and pages that a few pages of English take in the usual styles, to compare word spacings:
//   pages_bench --benchmark_filter=english_lines
// With TALVINE_BENCH_PAGES set to a folder, the pages are also written there as PNG, to read back.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/export/png.hpp"
#include "core/fonts/shipped_fonts.hpp"
#include "support/render/sample_job.hpp"
#include "support/results.hpp"

namespace talvine::render {
namespace {

/// Plain English with some dialogue, about five thousand characters.
std::string english() {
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
    while (text.size() < 5000) {
        text += kPassage;
    }
    return text;
}

struct Style {
    const char* name;
    Parameters params;
    std::string_view font = fonts::kDefaultFont;
};

Parameters assistant() {
    return {.font_size = 34,
            .line_spacing = 56,
            .left_margin = 65,
            .right_margin = 65,
            .top_margin = 62,
            .bottom_margin = 55,
            .font_size_sigma = 1,
            .word_spacing_sigma = 2,
            .perturb_x_sigma = 1,
            .perturb_y_sigma = 1,
            .perturb_theta_sigma = 0.05f,
            .strikethrough_probability = 0,
            .ink_depth_sigma = 8,
            .width = 794,
            .height = 1123};
}

Parameters homework() {
    Parameters params = assistant();
    params.layout_style = LayoutStyle::homework;
    params.font_size_sigma = 1.5f;
    params.perturb_theta_sigma = 0.07f;
    return params;
}

Parameters application(float width, float height, float font_size) {
    Parameters params;
    params.strikethrough_probability = 0;
    params.underlined = true;
    params.width = static_cast<std::uint32_t>(width);
    params.height = static_cast<std::uint32_t>(height);
    params.line_spacing = std::round(params.line_spacing * font_size / params.font_size);
    params.font_size = font_size;
    return params;
}

const Style kStyles[] = {
    {"assistant", assistant()},
    {"homework", homework(), fonts::kHomeworkFont},
    {"application", application(2481, 3507, 124)},
    {"A4_150dpi_34", application(1240, 1754, 34)},
    {"A4_150dpi_48", application(1240, 1754, 48)},
    {"A4_150dpi_64", application(1240, 1754, 64)},
};

void english_lines(benchmark::State& state) {
    const Style& style = kStyles[state.range(0)];
    Parameters params = style.params;
    params.seed = static_cast<std::uint64_t>(state.range(1));
    const char* folder = std::getenv("TALVINE_BENCH_PAGES");
    const std::string text = english();
    for (auto _ : state) {
        params.fine_edit = true;
        std::uint64_t pages = 0;
        std::uint64_t lines = 0;
        const auto count = [&](std::uint64_t, std::vector<fine_edit::FineGlyphImage> glyphs) {
            std::set<int> baselines;
            for (const auto& glyph : glyphs) {
                baselines.insert(glyph.baseline);
            }
            ++pages;
            lines += baselines.size();
            return Result<>();
        };
        test::must(render_pages(test::sample_job(text, params, style.font), {}, {},
                                GlyphSink{count}));
        state.counters["pages"] = static_cast<double>(pages);
        state.counters["lines"] = static_cast<double>(lines);
    }
    state.SetLabel(style.name);
    if (!folder) return;
    params.fine_edit = false;
    const auto write = [&](std::uint64_t page, RgbaImage&& image) -> Result<> {
        const std::vector<std::uint8_t> png = TRY(exporting::encode_png(image));
        std::ofstream(std::filesystem::path(folder) /
                      fmt::format("{}_seed{}_{}.png", style.name, params.seed, page + 1))
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
        return {};
    };
    test::must(render_pages(test::sample_job(text, params, style.font), {}, {}, PageSink{write}));
}

BENCHMARK(english_lines)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1, 2, 3}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvine::render
