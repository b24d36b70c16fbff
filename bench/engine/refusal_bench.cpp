// What the generation route costs when it refuses a submission for want of room, as every client
// beyond the active tasks meets it on each retry: without the HTTP exchange, from the request's
// head as a refusal is made whenever the task lock is free and in the handler when it was not; and
// with it, in the whole staged engine and on its thread that reads and answers every request, for
// as long as one long page holds the queue. On loopback only.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/routes/routes.hpp"
#include "keep_alive_client.hpp"
#include "staged_engine.hpp"
#include "support/paths.hpp"
#include "support/results.hpp"
#include "support/temp_dir.hpp"

namespace talvine::bench {
namespace {

using test::must;

/// The small page of the throughput benchmark, as its clients send it.
constexpr std::string_view kForm =
    "text=%E4%BD%A0%E5%A5%BD%20Talvine&width=400&height=300&font_size=40&line_spacing=60";

/// An engine whose queue is full of pending tasks without runs, which hold their places and cost
/// nothing.
struct FullEngine {
    FullEngine() {
        config.data_dir = dir.path();
        config.font_dir = test::font_assets_dir();
        config.allowed_origins = {"http://localhost"};
        app = must(engine::AppState::create(config));
        const auto manager = app->tasks.lock();
        for (std::uint64_t task = 0; task < config.max_active; ++task)
            must(manager->submit("queued-" + std::to_string(task), config.max_active));
        request.headers.add("content-type", "application/x-www-form-urlencoded");
        request.body.bytes = kForm;
    }

    test::TempDir dir;
    engine::Config config;
    std::unique_ptr<engine::AppState> app;
    engine::http::Request request{.method = "POST", .path = "/api/generate_handwriting"};
};

void refused_submission(benchmark::State& state) {
    FullEngine engine;
    for (auto _ : state) {
        const auto reply = engine::routes::generate_handwriting({*engine.app, engine.request, ""});
        if (reply || reply.error().code != "queue_full") {
            state.SkipWithError("the submission was not refused");
            break;
        }
    }
}

void refused_from_head(benchmark::State& state) {
    FullEngine engine;
    for (auto _ : state) {
        if (!engine::routes::refuse_submission_early(*engine.app, engine.request).queue_full) {
            state.SkipWithError("the submission was not refused");
            break;
        }
    }
}

/// Holds the one place of the queue for about a second, the same work each time.
std::string long_form() {
    std::string text;
    for (int line = 0; line < 1000; ++line)
        text += "%E6%98%A5%E7%9C%A0%E4%B8%8D%E8%A7%89%E6%99%93%20Talvine%20";
    return "width=1200&height=1600&font_size=40&line_spacing=60&text=" + text;
}

/// The submissions refused until one is accepted, which is when the long page has ended: each
/// client on a connection of its own, submitting again after `pause`.
std::uint64_t refuse_until_accepted(std::deque<Client>& clients, std::chrono::milliseconds pause) {
    std::atomic<std::uint64_t> refused{0};
    std::atomic<bool> accepted{false};
    std::vector<std::jthread> threads;
    for (Client& client : clients) {
        threads.emplace_back([&] {
            while (!accepted) {
                const auto [code, body] =
                    client.request(beast::http::verb::post, "/api/generate_handwriting", kForm);
                if (code == 503 && member(body, "error_code") == "queue_full") {
                    ++refused;
                    std::this_thread::sleep_for(pause);
                } else if (code == 200) {
                    accepted = true;
                } else {
                    throw std::runtime_error(body);
                }
            }
        });
    }
    threads.clear();
    return refused;
}

/// The whole engine on one processor, with the processor time of the long page alone taken away,
/// and its thread that answers the refusals. Arguments: the clients, and the milliseconds each
/// waits before it submits again. Clients that submit again at once are answered in batches; many
/// that wait, as the throughput benchmark's do, mostly one at a time.
void refused_over_http(benchmark::State& state) {
    const auto clients = static_cast<int>(state.range(0));
    const std::chrono::milliseconds pause(state.range(1));
    for (auto _ : state) {
        const StagedEngine engine({.permits = 1, .max_active = 1, .one_core = true});
        engine.result(engine.submit(long_form()));  // Loads the fonts.
        // Connected first, so that what connecting costs is not counted against the refusals.
        std::deque<Client> connections;
        for (int client = 0; client < clients; ++client)
            connections.emplace_back(engine.port(), engine.token());
        double before = engine.cpu_seconds();
        engine.result(engine.submit(long_form()));
        const double alone = engine.cpu_seconds() - before;

        before = engine.cpu_seconds();
        const double io_before = engine.io_thread_cpu_seconds();
        engine.submit(long_form());
        const auto refused = static_cast<double>(refuse_until_accepted(connections, pause));
        const double beside = engine.cpu_seconds() - before - alone;
        state.counters["engine_us_per_refusal"] = 1e6 * beside / refused;
        state.counters["io_thread_us_per_refusal"] =
            1e6 * (engine.io_thread_cpu_seconds() - io_before) / refused;
        state.counters["refusals"] = refused;
    }
}

BENCHMARK(refused_submission)->Unit(benchmark::kMicrosecond);
BENCHMARK(refused_from_head)->Unit(benchmark::kMicrosecond);
BENCHMARK(refused_over_http)
    ->ArgNames({"clients", "pause_ms"})
    ->Args({16, 0})
    ->Args({248, 50})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace talvine::bench
