// Text to finished PNG on the default page, beside pango-view merely typesetting the same text.
// Peak memory belongs to the process, so compare it between runs of one benchmark each:
//   pages_bench --benchmark_filter=text_to_png/2/   and   --benchmark_filter=text_to_png/100/

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/resource.h>

#include "core/export/png.hpp"
#include "support/render/pango_view.hpp"
#include "support/render/sample_job.hpp"
#include "support/results.hpp"

namespace talvine::render {
namespace {

// The text starts with one copy and gains one for each further page, so 100 pages take 99 page
// breaks. This counts on a copy filling no more than one page, which the pages counter lets you
// check.
RenderJob job_of(std::int64_t pages, bool layered = false) {
    std::string text(test::kFullPage);
    for (std::int64_t page = 1; page < pages; ++page) {
        text += fmt::format("\n---\n{}", test::kFullPage);
    }
    Parameters params;
    params.width = 2481;
    params.height = 3507;
    params.ink_layers = layered;
    return test::sample_job(text, params);
}

// The job is made by the caller, so building its text and fonts is not timed.
void run(benchmark::State& state, const RenderJob& job, const Sink& sink) {
    for (auto _ : state) {
        state.counters["pages"] =
            static_cast<double>(test::must(render_pages(job, {}, {}, sink)).count);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, so dividing by 1024 makes it MiB.
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

void text_to_png(benchmark::State& state) {
    // Encoding happens inside the sink and so within the measured time. DoNotOptimize keeps the
    // compiler from dropping the unused PNG.
    run(state, job_of(state.range()), PageSink{[](std::uint64_t, RgbaImage&& page) -> Result<> {
            benchmark::DoNotOptimize(TRY(exporting::encode_png(page)));
            return {};
        }});
}

// The packets are dropped as they come, so this times making the layers without any encoding.
void text_to_layers(benchmark::State& state) {
    const auto drop = [](std::uint64_t, const LayeredPagePacket&) { return Result<>(); };
    run(state, job_of(state.range(), true), PacketSink{.camera_exif = {}, .accept_packet = drop});
}

void count_pages(benchmark::State& state) {
    run(state, job_of(state.range()), CountingSink{});
}

void pango_view(benchmark::State& state) {
    const test::PangoView pango(test::kFullPage);
    for (auto _ : state) {
        // After this the library leaves the loop and reports the error in place of a time.
        if (!pango.run()) state.SkipWithError("pango-view failed");
    }
}

// Wall time is used throughout because the library's default CPU time covers only the main thread,
// and would miss work done on other threads or in another process.
BENCHMARK(text_to_png)->Arg(1)->Arg(2)->Arg(100)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(text_to_layers)->Arg(1)->Arg(10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(count_pages)->Arg(10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(pango_view)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvine::render
