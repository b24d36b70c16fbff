// What the application's way of following a task costs the engine and gains its user: the engine's
// processor time while 64 clients wait for their pages and ask for their status, and how long an
// export takes from its submission to its file, each with the application's schedule of status
// requests as it was, a steady pause, and as it is, a short first pause that doubles up to the
// steady one. Bounded in time, and on loopback only.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

#include "keep_alive_client.hpp"
#include "staged_engine.hpp"

namespace talvine::bench {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

/// The application's steady pause between status requests, which a long task settles into.
constexpr milliseconds kSteadyPause{2000};

constexpr int kWaitingClients = 64;
/// How long the waiting clients are watched: past the first pauses, into the steady pace.
constexpr std::chrono::seconds kWatched{12};
/// When the doubling pauses have reached the steady one (0.1 + 0.2 + 0.4 + 0.8 + 1.6 s).
constexpr std::chrono::seconds kSettled{4};
/// A small page, as a live preview sends it.
constexpr std::string_view kPreviewForm =
    "text=%E4%BD%A0%E5%A5%BD%20Talvine&width=400&height=300&font_size=40&line_spacing=60";
constexpr std::string_view kTaskPath = "/api/generate_handwriting/task/";

/// Asks for the task's status on the schedule that starts with `first_pause`, until it ends or
/// `give_up` comes, counting its requests.
void follow(Client& client, const std::string& id, milliseconds first_pause,
            Clock::time_point give_up, std::atomic<int>& requests) {
    for (milliseconds pause = first_pause; Clock::now() < give_up;
         pause = std::min(2 * pause, kSteadyPause)) {
        const auto [code, body] =
            client.request(beast::http::verb::get, std::string(kTaskPath) + id);
        ++requests;
        const std::string status = member(body, "task_status");
        if (code != 200 || (status != "pending" && status != "processing")) break;
        std::this_thread::sleep_for(
            std::min(pause, std::chrono::duration_cast<milliseconds>(give_up - Clock::now())));
    }
}

/// The processor time of every thread but the busiest, which renders, between two readings.
double serving_seconds(const std::map<int, double>& before, const std::map<int, double>& after) {
    double all = 0;
    double rendering = 0;
    for (const auto& [thread, cpu] : after) {
        const auto earlier = before.find(thread);
        const double used = cpu - (earlier == before.end() ? 0 : earlier->second);
        all += used;
        rendering = std::max(rendering, used);
    }
    return all - rendering;
}

/// 64 clients whose previews wait behind a long export, watched for a while and again once their
/// pauses have settled: the processor time a second of every thread but the one that renders, and
/// the status requests a second.
void waiting_clients(benchmark::State& state) {
    const milliseconds first_pause{state.range(0)};
    for (auto _ : state) {
        const StagedEngine engine({.permits = 1, .max_active = kWaitingClients + 1});
        const std::string holder = engine.submit(pages_form(100, "pdf_save=true"));
        std::atomic<int> requests{0};
        const auto before = engine.thread_cpu_seconds();
        const auto start = Clock::now();
        std::map<int, double> settled;
        int requests_settled = 0;
        {
            std::vector<std::jthread> clients;
            for (int client = 0; client < kWaitingClients; ++client) {
                clients.emplace_back([&] {
                    Client connection(engine.port(), engine.token());
                    const auto [code, accepted] = connection.request(
                        beast::http::verb::post, "/api/generate_handwriting", kPreviewForm);
                    if (code != 200) throw std::runtime_error(accepted);
                    follow(connection, member(accepted, "task_id"), first_pause, start + kWatched,
                           requests);
                });
            }
            std::this_thread::sleep_until(start + kSettled);
            settled = engine.thread_cpu_seconds();
            requests_settled = requests;
        }
        const auto after = engine.thread_cpu_seconds();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double settled_seconds = seconds - std::chrono::duration<double>(kSettled).count();
        engine.request("POST", std::string(kTaskPath) + holder + "/cancel");
        state.counters["serving_cpu_ms_per_s"] = 1e3 * serving_seconds(before, after) / seconds;
        state.counters["status_requests_per_s"] = requests / seconds;
        state.counters["settled_serving_cpu_ms_per_s"] =
            1e3 * serving_seconds(settled, after) / settled_seconds;
        state.counters["settled_status_requests_per_s"] =
            (requests - requests_settled) / settled_seconds;
    }
}

/// A few pages exported as one PDF, from the submission until the file has arrived.
void export_run(benchmark::State& state) {
    const milliseconds first_pause{state.range(0)};
    const StagedEngine engine(1);
    const std::string form = pages_form(6, "pdf_save=true");
    Client client(engine.port(), engine.token());
    std::atomic<int> requests{0};
    const double cpu_before = engine.cpu_seconds();
    for (auto _ : state) {
        const auto [code, accepted] =
            client.request(beast::http::verb::post, "/api/generate_handwriting", form);
        if (code != 200) throw std::runtime_error(accepted);
        const std::string id = member(accepted, "task_id");
        follow(client, id, first_pause, Clock::now() + std::chrono::minutes(5), requests);
        const auto [result_code, pdf] =
            client.request(beast::http::verb::get, std::string(kTaskPath) + id + "/result");
        if (result_code != 200 || !pdf.starts_with("%PDF")) throw std::runtime_error("no PDF");
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["engine_cpu_s_per_run"] = (engine.cpu_seconds() - cpu_before) / runs;
    state.counters["status_requests_per_run"] = requests / runs;
}

BENCHMARK(waiting_clients)
    ->ArgName("first_pause_ms")
    ->Arg(kSteadyPause.count())
    ->Arg(100)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(export_run)
    ->ArgName("first_pause_ms")
    ->Arg(kSteadyPause.count())
    ->Arg(100)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvine::bench
