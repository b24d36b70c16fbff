// A preview of the first page of a text, its fonts chosen as a job's are, for a text of a page or
// so and for one of a hundred times that: what the rest of a long text costs a page that shows
// only its beginning.
//   pages_bench --benchmark_filter=first_page_of

#include <benchmark/benchmark.h>

#include "base/utf.hpp"
#include "core/export/png.hpp"
#include "support/render/sample_job.hpp"
#include "support/results.hpp"

namespace talvine::render {
namespace {

/// The default page's prose, repeated to `count` characters.
std::string prose_of(std::int64_t count) {
    std::string text;
    for (std::size_t at = 0; count > 0; --count) {
        if (at == test::kFullPage.size()) at = 0;
        const std::size_t from = at;
        next_code_point(test::kFullPage, at);
        text += test::kFullPage.substr(from, at - from);
    }
    return text;
}

void first_page_of(benchmark::State& state) {
    const std::string text = prose_of(state.range());
    Parameters params;
    params.width = 2481;
    params.height = 3507;
    params.preview = true;
    params.full_preview = false;
    const PageSink encode{[](std::uint64_t, RgbaImage&& page) -> Result<> {
        benchmark::DoNotOptimize(TRY(exporting::encode_png(page)));
        return {};
    }};
    for (auto _ : state) {
        const RenderJob job = test::sample_job(text, params);
        const RenderedPages pages = test::must(render_pages(job, {}, {}, encode));
        if (pages.count != 1 || !pages.text_goes_on) state.SkipWithError("not a first page");
    }
}

BENCHMARK(first_page_of)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvine::render
