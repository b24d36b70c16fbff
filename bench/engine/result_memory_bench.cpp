// The engine's peak memory over one job, by the kind and length of its result. Each job has an
// engine of its own, since the peak is the process's.

#include <benchmark/benchmark.h>

#include "staged_engine.hpp"

namespace talvine::bench {
namespace {

/// `output` is the field that selects the kind of result; the benchmark's argument is the number
/// of pages.
void result_memory(benchmark::State& state, std::string_view output) {
    const std::string form = pages_form(state.range(), output);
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
