// The time of a page with one setting at the largest value that the engine's form accepts, beside
// the same page at its usual value: no setting may make a page cost much more than it usually does.
// Each page is written on plain and on ruled paper, in prose and in fractions.
//   pages_bench --benchmark_filter=setting/
// Compare a setting's two rows: `largest:1` against `largest:0`, its usual value. Each renders the
// job's first page.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <array>
#include <string_view>

#include "support/render/sample_job.hpp"
#include "support/render/styles.hpp"

namespace talvine::render {
namespace {

/// The most that the form takes for a length or a deviation.
constexpr float kLargest = 10000;

/// Formulas taller than a row, which the ruled paper's line fit moves between the rules.
constexpr std::string_view kFractions =
    "x = ((1 + (2)/(3))/(4 − (5)/(6)))/7，y = (((1)/(2))/((3)/(4)))/((5)/(6))\n"
    "z = ((a + (b)/(c))/(d))/((e)/(f + (g)/(h)))\n"
    "w = ((1)/(2 + (3)/(4 + (5)/(6))))/(7)\n";

struct Setting {
    std::string_view name;
    /// Sets the setting's largest value on a page, and whatever the form asks along with it.
    void (*largest)(Parameters&);
};

constexpr auto kSettings = std::to_array<Setting>({
    {"font_size",
     [](Parameters& p) {
         p.font_size = 2048;
         p.line_spacing = 2048;
     }},
    {"line_spacing", [](Parameters& p) { p.line_spacing = 3507 - 100; }},
    {"word_spacing", [](Parameters& p) { p.word_spacing = kLargest; }},
    {"left_margin", [](Parameters& p) { p.left_margin = 2481 - 50 - 124; }},
    {"top_margin", [](Parameters& p) { p.top_margin = 3507 - 50 - 200; }},
    {"line_spacing_sigma", [](Parameters& p) { p.line_spacing_sigma = kLargest; }},
    {"font_size_sigma", [](Parameters& p) { p.font_size_sigma = kLargest; }},
    {"word_spacing_sigma", [](Parameters& p) { p.word_spacing_sigma = kLargest; }},
    {"perturb_x_sigma", [](Parameters& p) { p.perturb_x_sigma = kLargest; }},
    {"perturb_y_sigma", [](Parameters& p) { p.perturb_y_sigma = kLargest; }},
    {"perturb_theta_sigma", [](Parameters& p) { p.perturb_theta_sigma = kLargest; }},
    {"strikethrough_probability", [](Parameters& p) { p.strikethrough_probability = 1; }},
    {"strikethrough_length_sigma", [](Parameters& p) { p.strikethrough_length_sigma = kLargest; }},
    {"strikethrough_width_sigma", [](Parameters& p) { p.strikethrough_width_sigma = kLargest; }},
    {"strikethrough_angle_sigma", [](Parameters& p) { p.strikethrough_angle_sigma = kLargest; }},
    {"strikethrough_width", [](Parameters& p) { p.strikethrough_width = kLargest; }},
    {"ink_depth_sigma", [](Parameters& p) { p.ink_depth_sigma = kLargest; }},
    {"latin_font_scale", [](Parameters& p) { p.latin_font_scale = 150; }},
    {"ink_thickness", [](Parameters& p) { p.ink_thickness = 2; }},
    {"ink_softness", [](Parameters& p) { p.ink_softness = 2; }},
});

/// The usual page of the setting; every character is struck through for the settings of a strike.
Parameters usual(const Setting& setting, bool ruled) {
    Parameters params = ruled ? test::application_defaults() : Parameters{};
    params.width = 2481;
    params.height = 3507;
    if (setting.name.starts_with("strikethrough_") && setting.name != "strikethrough_probability") {
        params.strikethrough_probability = 1;
    }
    return params;
}

void setting(benchmark::State& state, const Setting& setting, bool ruled, std::string_view text) {
    Parameters params = usual(setting, ruled);
    if (state.range(0) == 1) setting.largest(params);
    const RenderJob job = test::sample_job(std::string(text), params);
    const auto drop = [](std::uint64_t, RgbaImage&&) { return Result<>(); };
    // A setting that spreads the text over more pages costs more pages, each no more than before.
    // A page that is refused costs its time too.
    for (auto _ : state) {
        const auto rendered = render_pages(job, {}, {.page_target = 1}, PageSink{drop});
        if (!rendered) state.SetLabel(std::string(rendered.error().code));
    }
}

const bool kRegistered = [] {
    for (const Setting& each : kSettings) {
        for (const bool ruled : {false, true}) {
            for (const auto& [kind, text] :
                 {std::pair{"prose", test::kFullPage}, std::pair{"fractions", kFractions}}) {
                const std::string name =
                    fmt::format("setting/{}/{}/{}", each.name, ruled ? "ruled" : "plain", kind);
                const auto run = [&each, ruled, text](benchmark::State& state) {
                    setting(state, each, ruled, text);
                };
                benchmark::RegisterBenchmark(name.c_str(), run)
                    ->ArgName("largest")
                    ->Arg(0)
                    ->Arg(1)
                    ->Iterations(1)
                    ->UseRealTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    return true;
}();

}  // namespace
}  // namespace talvine::render
