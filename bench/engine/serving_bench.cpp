// What serving costs beside rendering. The iteration counts stay below the engine's rate limits.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <future>
#include <vector>

#include "core/export/png.hpp"
#include "staged_engine.hpp"
#include "support/render/sample_job.hpp"
#include "support/results.hpp"

namespace talvine::bench {
namespace {

constexpr std::uint32_t kWidth = 2481;
constexpr std::uint32_t kHeight = 3507;
constexpr int kPermits = 4;

std::string text_of(int pages) {
    constexpr int kSentencesPerPage = 7;
    std::string text;
    for (int sentence = 0; sentence < pages * kSentencesPerPage; ++sentence) {
        text +=
            "曲曲折折的荷塘上面，弥望的是田田的叶子。月光如流水一般，静静地泻在这一片叶子和花上。";
    }
    return text;
}

/// `output` is the field that selects the kind of result.
std::string form_of(int pages, std::string_view output) {
    return fmt::format("width={}&height={}&seed=0&{}&text={}", kWidth, kHeight, output,
                       text_of(pages));
}

double milliseconds_of(const auto& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

/// One default page as a PNG: by the library alone, and from submission to the end of the download.
/// The two take turns, so that other load on the machine weighs on both alike.
void serving_overhead(benchmark::State& state) {
    Parameters params;
    params.width = kWidth;
    params.height = kHeight;
    const render::RenderJob job = test::sample_job(text_of(1), params);
    const render::PageSink sink{[](std::uint64_t, RgbaImage&& page) -> Result<> {
        benchmark::DoNotOptimize(TRY(exporting::encode_png(page)));
        return {};
    }};
    const StagedEngine engine(kPermits);
    const std::string form = form_of(1, "full_preview=false");
    const auto serve = [&] { engine.result(engine.submit(form)); };
    serve();  // Fills the font cache.

    double library = 0;
    double served = 0;
    for (auto _ : state) {
        library += milliseconds_of([&] { test::must(render::render_pages(job, {}, {}, sink)); });
        served += milliseconds_of(serve);
    }
    state.counters["library_ms"] = {library, benchmark::Counter::kAvgIterations};
    state.counters["served_ms"] = {served, benchmark::Counter::kAvgIterations};
    state.counters["added_percent"] = 100 * (served / library - 1);
}

/// The throughput of one job on each permit, as a multiple of that of a single job. Each job has a
/// client of its own: one client would download the results in turn, and that wait is not the
/// engine's.
void concurrent_jobs(benchmark::State& state) {
    const StagedEngine engine(kPermits);
    const std::string form = form_of(3, "preview=false");
    const auto serve = [&](int jobs) {
        std::vector<std::future<void>> clients;
        for (int job = 0; job < jobs; ++job) {
            clients.push_back(
                std::async(std::launch::async, [&] { engine.result(engine.submit(form)); }));
        }
        for (std::future<void>& client : clients) {
            client.get();
        }
    };
    serve(1);

    double alone = 0;
    double together = 0;
    for (auto _ : state) {
        alone += milliseconds_of([&] { serve(1); });
        together += milliseconds_of([&] { serve(kPermits); });
    }
    state.counters["speed_up"] = kPermits * alone / together;
}

void health_while_all_permits_are_busy(benchmark::State& state) {
    const StagedEngine engine(kPermits);
    for (int job = 0; job < kPermits; ++job) {
        engine.submit(form_of(150, "preview=false"));
    }
    double worst = 0;
    for (auto _ : state) {
        worst = std::max(worst, milliseconds_of([&] { engine.request("GET", "/api/health"); }));
    }
    state.counters["worst_ms"] = worst;
}

BENCHMARK(serving_overhead)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(concurrent_jobs)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(health_while_all_permits_are_busy)
    ->Iterations(500)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvine::bench
