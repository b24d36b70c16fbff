// The text import of the PDFs of the shared corpus, called as the engine calls it, beside
// pdftotext reading the same files. Both run on one core, file by file in turns, so that a busy
// machine slows them alike; `ratio` is ours over theirs. The first row sums every file, and a row
// follows for each file (`_by_file/NAME`). TALVINE_PDF_FOLDER names another folder of PDFs to read
// in place of the corpus (bench/pdf/beside_pdftotext.sh FOLDER).

#include <benchmark/benchmark.h>
#include <sched.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/document/import.hpp"
#include "engine/config.hpp"
#include "platform/child_process.hpp"
#include "platform/environment.hpp"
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

std::filesystem::path pdf_folder() {
    if (const auto folder = platform::non_empty_env("TALVINE_PDF_FOLDER")) return *folder;
    return test::corpus_dir() / "documents";
}

/// In the order of their names.
std::vector<std::filesystem::path> pdf_paths() {
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(pdf_folder(), error)) {
        if (entry.path().extension() == ".pdf") paths.push_back(entry.path());
    }
    std::ranges::sort(paths);
    return paths;
}

std::vector<CorpusFile> read_pdfs(const std::vector<std::filesystem::path>& paths) {
    std::vector<CorpusFile> files;
    for (const auto& path : paths) {
        if (auto bytes = platform::read_file(path)) files.push_back({path, std::move(*bytes)});
    }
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

void text_import_beside_pdftotext(benchmark::State& state,
                                  const std::vector<std::filesystem::path>& paths) {
    const std::vector<CorpusFile> files = read_pdfs(paths);
    if (files.empty()) {
        state.SkipWithError("No PDF to read: the shared corpus or TALVINE_PDF_FOLDER is missing.");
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
[[maybe_unused]] const bool registered = [] {
    constexpr double kSecondsForAll = 5;
    constexpr double kSecondsForOne = 2;
    const std::vector<std::filesystem::path> paths = pdf_paths();
    benchmark::RegisterBenchmark("text_import_beside_pdftotext", text_import_beside_pdftotext,
                                 paths)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(kSecondsForAll);
    for (const auto& path : paths) {
        const std::string name = "text_import_beside_pdftotext_by_file/" + path.filename().string();
        benchmark::RegisterBenchmark(name.c_str(), text_import_beside_pdftotext, std::vector{path})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(kSecondsForOne);
    }
    return true;
}();

}  // namespace
}  // namespace talvine::pdf
