#pragma once

// An import of real files timed beside a program that reads the same files. Both run on one core,
// file by file in turns, each first as often as the other, so that a busy machine slows them
// alike; `ratio` is ours over theirs. A benchmark sums every file, and one follows for each file
// (`NAME_by_file/FILE`). Only benchmark programs include this header.

#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "platform/child_process.hpp"
#include "platform/file.hpp"
#include "support/stopwatch.hpp"

namespace talvine::test {

struct ToolFile {
    std::filesystem::path path;
    Bytes bytes;
};

using ReadFile = std::function<void(const ToolFile&)>;

/// The files of `folder` of one extension (".pdf"), in the order of their names.
inline std::vector<std::filesystem::path> files_of(const std::filesystem::path& folder,
                                                   std::string_view extension) {
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == extension) paths.push_back(entry.path());
    }
    std::ranges::sort(paths);
    return paths;
}

/// Runs `program FILE -`, which writes the text of the file to standard output, discarded.
inline ReadFile tool_reading(std::string program) {
    return [program = std::move(program)](const ToolFile& file) {
        benchmark::DoNotOptimize(platform::run({.program = program,
                                                .arguments = {file.path.string(), "-"},
                                                .errors = platform::Stream::Null},
                                               {}, {.timeout = std::chrono::seconds(60)}));
    };
}

/// The core that this process runs on, which its children inherit.
inline void stay_on_one_core() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    CPU_SET(sched_getcpu(), &cores);
    sched_setaffinity(0, sizeof(cores), &cores);
}

inline void time_beside_tool(benchmark::State& state,
                             const std::vector<std::filesystem::path>& paths, const ReadFile& ours,
                             const ReadFile& theirs, const std::string& their_counter) {
    std::vector<ToolFile> files;
    for (const auto& path : paths) {
        if (auto bytes = platform::read_file(path)) files.push_back({path, std::move(*bytes)});
    }
    if (files.empty()) {
        state.SkipWithError("No file to read: the shared corpus or the folder named is missing.");
        return;
    }
    stay_on_one_core();
    double our_ms = 0;
    double their_ms = 0;
    bool ours_first = true;
    for (auto _ : state) {
        for (const ToolFile& file : files) {
            if (ours_first) our_ms += milliseconds_of([&] { ours(file); });
            their_ms += milliseconds_of([&] { theirs(file); });
            if (!ours_first) our_ms += milliseconds_of([&] { ours(file); });
            ours_first = !ours_first;
        }
    }
    const auto passes = static_cast<double>(state.iterations());
    state.counters["talvine_ms"] = our_ms / passes;
    state.counters[their_counter] = their_ms / passes;
    state.counters["ratio"] = our_ms / their_ms;
}

/// Registers `name` for all of `paths` and `name_by_file/FILE` for each. `their_counter` names
/// the figure of the other program, as "pdftotext_ms".
inline void register_beside_tool(const std::string& name,
                                 const std::vector<std::filesystem::path>& paths, ReadFile ours,
                                 ReadFile theirs, const std::string& their_counter) {
    constexpr double kSecondsForAll = 5;
    constexpr double kSecondsForOne = 2;
    const auto add = [&](const std::string& title, std::vector<std::filesystem::path> files,
                         double seconds) {
        benchmark::RegisterBenchmark(title.c_str(),
                                     [=](benchmark::State& state) {
                                         time_beside_tool(state, files, ours, theirs,
                                                          their_counter);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(seconds);
    };
    add(name, paths, kSecondsForAll);
    for (const auto& path : paths) {
        add(name + "_by_file/" + path.filename().string(), {path}, kSecondsForOne);
    }
}

}  // namespace talvine::test
