// A page served warm, as the desktop asks for its first preview, beside pango-view typesetting the
// same text in the same font. The two take turns on one processor, so that neither gains from the
// machine's other cores and other load weighs on both alike. `read_MiB` is what the engine reads
// for each request, from files and its socket.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sched.h>

#include <chrono>
#include <fstream>

#include "platform/file.hpp"
#include "staged_engine.hpp"
#include "support/paths.hpp"
#include "support/render/pango_view.hpp"
#include "support/render/sample_job.hpp"

namespace talvine::bench {
namespace {

std::string url_encoded(std::string_view text) {
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded += c;
        } else {
            encoded += fmt::format("%{:02X}", byte);
        }
    }
    return encoded;
}

/// The bytes that a process has read so far, from anything.
double mib_read_by(int pid) {
    std::ifstream io(fmt::format("/proc/{}/io", pid));
    constexpr double kBytesPerMib = 1 << 20;
    for (std::string line; std::getline(io, line);) {
        if (line.starts_with("rchar:"))
            return std::stod(line.substr(line.find(':') + 1)) / kBytesPerMib;
    }
    throw std::runtime_error("the engine's reads are unknown");
}

double milliseconds_of(const auto& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

std::string readme_text() {
    std::string text =
        platform::read_text_file(test::source_dir() / "docs/images/page.txt").value();
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0)
        text.pop_back();
    return text;
}

void page_beside_pango_view(benchmark::State& state, const std::string& text) {
    cpu_set_t one{};
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof(one), &one);

    const StagedEngine engine(1);
    const test::PangoView pango(text);
    // What the desktop sends for a first preview, where it differs from the engine's defaults.
    const std::string form =
        "width=2481&height=3507&isUnderlined=true&strikethrough_probability=0"
        "&seed=0&full_preview=false&text=" +
        url_encoded(text);
    const auto serve = [&] { engine.result(engine.submit(form)); };
    serve();  // Fills the font cache.

    double served = 0;
    double pango_ms = 0;
    double read = 0;
    for (auto _ : state) {
        const double before = mib_read_by(engine.pid());
        served += milliseconds_of(serve);
        read += mib_read_by(engine.pid()) - before;
        pango_ms += milliseconds_of([&] {
            if (!pango.run()) state.SkipWithError("pango-view failed");
        });
    }
    state.counters["served_ms"] = {served, benchmark::Counter::kAvgIterations};
    state.counters["pango_ms"] = {pango_ms, benchmark::Counter::kAvgIterations};
    state.counters["per_pango"] = served / pango_ms;
    state.counters["read_MiB"] = {read, benchmark::Counter::kAvgIterations};
}

BENCHMARK_CAPTURE(page_beside_pango_view, readme, readme_text())
    ->Iterations(20)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(page_beside_pango_view, prose, std::string(test::kFullPage))
    ->Iterations(20)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvine::bench
