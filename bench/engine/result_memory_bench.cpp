// The engine's peak memory over one job, by the kind and length of its result. Each job has an
// engine of its own, since the peak is the process's.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "staged_engine.hpp"
#include "support/render/sample_job.hpp"

namespace talvine::bench {
namespace {

/// `pages` pages, parted by page breaks, as a URL-encoded form with the field `output`.
std::string form_of(std::int64_t pages, std::string_view output) {
    std::string text(test::kFullPage);
    for (std::int64_t page = 1; page < pages; ++page) {
        text += fmt::format("%0A---%0A{}", test::kFullPage);
    }
    return fmt::format("width=2481&height=3507&seed=0&{}&text={}", output, text);
}

/// `output` is the field that selects the kind of result; the benchmark's argument is the number
/// of pages.
void result_memory(benchmark::State& state, std::string_view output) {
    const std::string form = form_of(state.range(), output);
    for (auto _ : state) {
        const StagedEngine engine(1);
        const std::string id = engine.submit(form);
        benchmark::DoNotOptimize(engine.result(id));
        state.counters["peak_MiB"] = engine.peak_memory_mib();
        const std::string status = engine.request("GET", "/api/generate_handwriting/task/" + id);
        const std::string_view key = R"("pages_completed":)";
        state.counters["pages"] = std::stod(status.substr(status.find(key) + key.size()));
    }
}

BENCHMARK_CAPTURE(result_memory, pdf, "pdf_save=true")
    ->Arg(1)
    ->Arg(64)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(result_memory, zip, "preview=false")
    ->Arg(1)
    ->Arg(64)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvine::bench
