// What the generation route costs when it refuses a submission for want of room, as every client
// beyond the active tasks meets it on each retry, without the HTTP exchange: from the request's
// head, as a refusal is made whenever the task lock is free, and in the handler, when it was not.

#include <benchmark/benchmark.h>

#include "engine/routes/routes.hpp"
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
        if (!engine::routes::refuse_submission_early(*engine.app, engine.request)) {
            state.SkipWithError("the submission was not refused");
            break;
        }
    }
}

BENCHMARK(refused_submission)->Unit(benchmark::kMicrosecond);
BENCHMARK(refused_from_head)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace talvine::bench
