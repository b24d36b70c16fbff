/*
 * Brings the engine up in a fixed order, then serves until it is stopped. The address is bound
 * before the full configuration is read, since that reading takes the bound address, and the ready
 * line is printed only once the state, the cleanup thread and the optional watch on standard input
 * exist. The cleanup thread and the request handlers share one `AppState` and take turns at its
 * task manager through a lock. A step that fails ends the start with a `StartupError`.
 */
#include "engine/serve.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <condition_variable>
#include <cstdio>
#include <system_error>
#include <thread>

#include "engine/api_error.hpp"
#include "engine/app_state.hpp"
#include "engine/http/server.hpp"
#include "engine/routes/router.hpp"
#include "platform/environment.hpp"
#include "platform/process.hpp"

namespace talvine::engine {
namespace {

constexpr std::chrono::seconds kCleanupInterval{30};

/// Colours only for a terminal: in a file or a pipe their codes are noise in every line.
void install_logger() {
    const auto colours = platform::non_empty_env("NO_COLOR") ? spdlog::color_mode::never
                                                             : spdlog::color_mode::automatic;
    spdlog::set_default_logger(spdlog::stdout_color_mt("talvine-engine", colours));
    // The `Z` is literal text, true only because the time type is UTC.
    spdlog::set_pattern("%Y-%m-%dT%H:%M:%S.%eZ %^%l%$ %n: %v", spdlog::pattern_time_type::utc);
}

void cleanup_loop(const std::stop_token& stop, AppState& state) {
    std::mutex mutex;
    std::condition_variable_any sleeper;
    std::unique_lock lock(mutex);
    while (!stop.stop_requested()) {
        // The guard is a temporary, so the task lock is released before the sleep and requests are
        // not held up by it.
        state.tasks.lock()->purge_expired();
        // The predicate is constantly false, so a spurious wake-up sleeps on: the wait ends after
        // the full interval or as soon as a stop is requested.
        sleeper.wait_for(lock, stop, kCleanupInterval, [] { return false; });
    }
}

std::jthread spawn_cleanup_loop(AppState& state) {
    return std::jthread(cleanup_loop, std::ref(state));
}

/// The desktop holds our standard input open for as long as it lives, however it ends.
void watch_stdin(const std::function<void()>& stop_server) {
    platform::drain_standard_input();
    stop_server();
}

/// The thread is never joined: a blocking read cannot be interrupted.
StartupResult<> spawn_stdin_watch(std::function<void()> stop_server) {
    try {
        // `std::thread` throws when the system cannot start one, hence the catch.
        std::thread(watch_stdin, std::move(stop_server)).detach();
        return {};
    } catch (const std::system_error&) {
        return fail(StartupError("failed to spawn thread"));
    }
}

std::string ready_payload(const http::SocketAddress& bound) {
    return R"({"base":"http://)" + bound.to_string() + R"("})";
}

platform::OsResult<> announce_ready(const http::SocketAddress& bound) {
    const std::string line = "HANDWRITING_READY " + ready_payload(bound) + "\n";
    // Standard output to a pipe is buffered, so without the flush a waiting parent might not see
    // the line.
    if (std::fputs(line.c_str(), stdout) == EOF || std::fflush(stdout) == EOF) {
        return platform::last_os_error();
    }
    return {};
}

StartupResult<> start_and_serve() {
    install_logger();
    const SecurityConfig security = TRY(SecurityConfig::from_env());
    http::Server server = TRY(http::Server::bind(security.listen_addr));
    const http::SocketAddress bound = server.local_address();
    Config config = TRY(Config::from_env(security, bound));
    const std::unique_ptr<AppState> state = TRY(AppState::create(std::move(config)));

    // Declared after `state` so that it is destroyed first: its destructor requests the stop and
    // joins while the state that the loop uses still exists.
    const std::jthread cleanup = spawn_cleanup_loop(*state);
    spdlog::info("服务地址：http://{}；手写引擎已启用", bound.to_string());
    if (security.desktop_sidecar) TRY(spawn_stdin_watch(server.stop_trigger()));
    TRY(announce_ready(bound));

    server.run(build_service(*state), [&] { state->tasks.lock()->stop_all(); });
    return {};
}

}  // namespace

StartupResult<> serve_main() {
    try {
        return start_and_serve();
    } catch (const std::exception& error) {
        return fail(std::string(error.what()));
    }
}

}  // namespace talvine::engine
