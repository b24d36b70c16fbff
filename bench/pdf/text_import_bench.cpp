// The text import of the PDFs of the shared corpus, called as the engine calls it, beside
// pdftotext reading the same files. Both run on one core, file by file in turns, so that a busy
// machine slows them alike; `ratio` is ours over theirs.

#include <benchmark/benchmark.h>
#include <sched.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/document/import.hpp"
#include "engine/config.hpp"
#include "platform/child_process.hpp"
#include "platform/file.hpp"
#include "support/paths.hpp"
#include "support/stopwatch.hpp"

namespace talvine::pdf {
namespace {

using engine::kDefaultLimits;
using test::milliseconds_of;

constexpr auto kPdftotext = "/usr/bin/pdftotext";

struct CorpusFile {
    std::filesystem::path path;
    Bytes bytes;
};

std::vector<CorpusFile> corpus_pdfs() {
    std::vector<CorpusFile> files;
    const auto folder = test::corpus_dir() / "documents";
    if (!std::filesystem::is_directory(folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".pdf") continue;
        if (auto bytes = platform::read_file(entry.path())) {
            files.push_back({entry.path(), std::move(*bytes)});
        }
    }
    std::ranges::sort(files, {}, &CorpusFile::path);
    return files;
}

/// The core that this process runs on, which its children inherit.
void stay_on_one_core() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    CPU_SET(sched_getcpu(), &cores);
    sched_setaffinity(0, sizeof(cores), &cores);
}

/// The engine's limits, but for as much text as the longest corpus document holds: the engine's
/// own stops the 50 pages of the tax instructions a third of the way through, while pdftotext
/// reads them to the end.
constexpr ResourceLimits kLimits = [] {
    ResourceLimits limits = kDefaultLimits;
    limits.max_text_chars = 1'000'000;
    return limits;
}();

void ours(const CorpusFile& file) {
    benchmark::DoNotOptimize(document::import_text("upload.pdf", file.bytes, kLimits));
}

void pdftotext(const CorpusFile& file) {
    benchmark::DoNotOptimize(platform::run({.program = kPdftotext,
                                            .arguments = {file.path.string(), "-"},
                                            .errors = platform::Stream::Null},
                                           {}, {.timeout = std::chrono::seconds(60)}));
}

void text_import_beside_pdftotext(benchmark::State& state) {
    const std::vector<CorpusFile> files = corpus_pdfs();
    if (files.empty()) {
        state.SkipWithError("The shared corpus is missing.");
        return;
    }
    stay_on_one_core();
    double our_ms = 0;
    double their_ms = 0;
    bool ours_first = true;
    for (auto _ : state) {
        for (const CorpusFile& file : files) {
            if (ours_first) our_ms += milliseconds_of([&] { ours(file); });
            their_ms += milliseconds_of([&] { pdftotext(file); });
            if (!ours_first) our_ms += milliseconds_of([&] { ours(file); });
            ours_first = !ours_first;
        }
    }
    const auto passes = static_cast<double>(state.iterations());
    state.counters["talvine_ms"] = our_ms / passes;
    state.counters["pdftotext_ms"] = their_ms / passes;
    state.counters["ratio"] = our_ms / their_ms;
}
BENCHMARK(text_import_beside_pdftotext)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

}  // namespace
}  // namespace talvine::pdf
