// Tasks a second through the staged engine on one processor as clients multiply, each polling its
// task's status like the application does and submitting again when the queue is full, and as
// finished tasks pile up. Every task must complete and download: a lost one fails the run. Bounded
// in time, and on loopback only.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <ranges>
#include <thread>
#include <vector>

#include "engine/tasks/task_manager.hpp"
#include "keep_alive_client.hpp"
#include "platform/random.hpp"
#include "staged_engine.hpp"
#include "support/results.hpp"

namespace talvine::bench {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kPermits = 1;
/// Short enough that 16 clients keep the processor busy.
constexpr milliseconds kPollInterval{10};
/// Before a submission that the full queue refused is made again.
constexpr milliseconds kRetryInterval{50};
/// Clients submit for this long, then finish what they have.
constexpr std::chrono::seconds kSubmitting{12};
/// A task that takes longer counts as lost.
constexpr std::chrono::seconds kTaskDeadline{120};
/// Small pages that render in milliseconds.
constexpr std::string_view kForm =
    "text=%E4%BD%A0%E5%A5%BD%20Talvine&width=400&height=300&font_size=40&line_spacing=60";

struct Tally {
    std::atomic<std::uint64_t> completed{0};
    std::atomic<std::uint64_t> refused{0};
    std::atomic<std::uint64_t> lost{0};
    std::mutex mutex;
    std::vector<double> status_ms;
    std::string first_failure;
};

/// Submits, polls until the task ends, downloads; again until submitting time is up.
void run_tasks(const StagedEngine& engine, Clock::time_point stop_submitting, Tally& tally) {
    Client client(engine.port(), engine.token());
    std::vector<double> status_ms;
    const auto status_of = [&](const std::string& id) {
        const auto start = Clock::now();
        auto [code, body] =
            client.request(beast::http::verb::get, "/api/generate_handwriting/task/" + id);
        status_ms.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        return code == 200 ? member(body, "task_status") : std::string("missing");
    };
    while (Clock::now() < stop_submitting) {
        const auto [code, accepted] =
            client.request(beast::http::verb::post, "/api/generate_handwriting", kForm);
        if (code == 503 && member(accepted, "error_code") == "queue_full") {
            ++tally.refused;
            std::this_thread::sleep_for(kRetryInterval);
            continue;
        }
        const std::string id = member(accepted, "task_id");
        if (code != 200 || id.empty()) throw std::runtime_error("refused: " + accepted);
        const auto deadline = Clock::now() + kTaskDeadline;
        std::string status = status_of(id);
        while ((status == "pending" || status == "processing") && Clock::now() < deadline) {
            std::this_thread::sleep_for(kPollInterval);
            status = status_of(id);
        }
        const auto [result_code, result] = client.request(
            beast::http::verb::get, "/api/generate_handwriting/task/" + id + "/result");
        if (status != "completed" || result_code != 200 || result.empty()) {
            throw std::runtime_error(
                fmt::format("task {} ended {}, its result {}", id, status, result_code));
        }
        ++tally.completed;
    }
    const std::scoped_lock lock(tally.mutex);
    tally.status_ms.insert(tally.status_ms.end(), status_ms.begin(), status_ms.end());
}

/// A client whose connection breaks has lost its task.
void run_client(const StagedEngine& engine, Clock::time_point stop_submitting, Tally& tally) {
    try {
        run_tasks(engine, stop_submitting, tally);
    } catch (const std::exception& failure) {
        ++tally.lost;
        const std::scoped_lock lock(tally.mutex);
        if (tally.first_failure.empty()) tally.first_failure = failure.what();
    }
}

/// Stores completed tasks as a previous run would have left them, kept for the default lifetime.
void keep_finished_tasks(const std::filesystem::path& data_dir, int count) {
    auto store = test::must(engine::tasks::TaskStore::open(data_dir));
    const double now = engine::tasks::unix_now();
    for (int task = 0; task < count; ++task) {
        engine::tasks::Task record{.task_id = platform::random_uuid().hyphenated(),
                                   .task_status = "completed",
                                   .task_stage = "completed",
                                   .task_message = "生成完成",
                                   .task_progress = 100,
                                   .created_at = now,
                                   .updated_at = now};
        test::must(store.persist(record));
    }
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::ranges::sort(values);
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

/// Arguments: the number of clients, and of finished tasks kept from before.
void throughput(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    const int kept = static_cast<int>(state.range(1));
    for (auto _ : state) {
        const StagedEngine engine(
            {.permits = kPermits, .one_core = true, .prepare = [&](const auto& dir) {
                 keep_finished_tasks(dir, kept);
             }});
        const double cpu_before = engine.cpu_seconds();
        const double io_before = engine.io_thread_cpu_seconds();
        Tally tally;
        const auto start = Clock::now();
        std::vector<std::jthread> threads;
        for (int client = 0; client < clients; ++client) {
            threads.emplace_back(run_client, std::cref(engine), start + kSubmitting,
                                 std::ref(tally));
        }
        threads.clear();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double completed = static_cast<double>(tally.completed);
        // The run of the one permit is the busiest thread beside the one that moves the bytes.
        auto threads_after = engine.thread_cpu_seconds();
        threads_after.erase(engine.pid());
        const double busiest =
            threads_after.empty() ? 0 : std::ranges::max(threads_after | std::views::values);
        state.counters["io_ms_per_task"] =
            1e3 * (engine.io_thread_cpu_seconds() - io_before) / completed;
        state.counters["run_ms_per_task"] = 1e3 * busiest / completed;
        double others = -busiest;
        for (const double thread : threads_after | std::views::values)
            others += thread;
        state.counters["handlers_ms_per_task"] = 1e3 * others / completed;
        state.counters["tasks_per_s"] = completed / seconds;
        state.counters["cpu_ms_per_task"] = 1e3 * (engine.cpu_seconds() - cpu_before) / completed;
        state.counters["refused_per_task"] = static_cast<double>(tally.refused) / completed;
        state.counters["lost"] = static_cast<double>(tally.lost);
        state.counters["status_p50_ms"] = percentile(tally.status_ms, 0.5);
        state.counters["status_p99_ms"] = percentile(tally.status_ms, 0.99);
        if (tally.lost != 0) state.SkipWithError(tally.first_failure.c_str());
    }
}

BENCHMARK(throughput)
    ->ArgNames({"clients", "kept"})
    ->Args({1, 0})
    ->Args({16, 0})
    ->Args({64, 0})
    ->Args({256, 0})
    ->Args({16, 10000})
    ->Args({256, 10000})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace talvine::bench
