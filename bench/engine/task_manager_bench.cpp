// What the task manager costs as finished tasks pile up before they expire.

#include "engine/tasks/task_manager.hpp"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/random.hpp"
#include "support/results.hpp"
#include "support/temp_dir.hpp"

namespace talvine::bench {
namespace {

using engine::tasks::ResultKind;
using engine::tasks::TaskManager;
using test::must;

/// Seconds, as by default. The clock moves only while a store is filled, so nothing expires.
constexpr double kLifetime = 1800;
constexpr double kStart = 1.7e9;
constexpr std::uint64_t kNoLimit = 1 << 20;
/// Pending tasks behind the kept ones: a status query of one of them also finds its queue place.
constexpr int kQueued = 64;

/// A data directory with `kept` completed tasks, each with its result file. Filled once
/// for each size, since filling takes longer than what is measured.
struct FilledStore {
    explicit FilledStore(int kept) {
        TaskManager manager = must(open());
        for (int task = 0; task < kept; ++task) {
            const std::string id = platform::random_uuid().hyphenated();
            must(manager.submit(id, kNoLimit));
            must(manager.start_processing(id));
            now += 0.001;
            const auto file = dir.write("results/" + id + ".png", "result");
            must(manager.complete(id, file, ResultKind::Png));
        }
    }

    Result<TaskManager> open() {
        return TaskManager::open(dir.path(), kLifetime, [this] { return now; });
    }

    static FilledStore& of_size(int kept) {
        static std::map<int, std::unique_ptr<FilledStore>> filled;
        auto& store = filled[kept];
        if (!store) store = std::make_unique<FilledStore>(kept);
        return *store;
    }

    test::TempDir dir;
    double now = kStart;
};

/// The work of the status route under the task lock: the purge, then the reply of a task in the
/// queue, which also needs its place.
void status_query(benchmark::State& state) {
    FilledStore& store = FilledStore::of_size(static_cast<int>(state.range(0)));
    TaskManager manager = must(store.open());
    std::vector<std::string> queued;
    for (int task = 0; task < kQueued; ++task) {
        queued.push_back(platform::random_uuid().hyphenated());
        must(manager.submit(queued.back(), kNoLimit));
    }
    std::size_t turn = 0;
    for (auto _ : state) {
        manager.purge_expired();
        const std::string& id = queued[turn++ % queued.size()];
        benchmark::DoNotOptimize(manager.status_json(id));
    }
}

/// Opening the manager over the store: loading, recovering and sweeping the result directory.
void restart(benchmark::State& state) {
    FilledStore& store = FilledStore::of_size(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(must(store.open()));
    }
}

BENCHMARK(status_query)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(restart)->Arg(1000)->Arg(5000)->Arg(20000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvine::bench
