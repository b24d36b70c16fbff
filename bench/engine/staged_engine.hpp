#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/child_process.hpp"
#include "support/temp_dir.hpp"

namespace talvine::bench {

struct EngineSettings {
    int permits = 1;
    std::optional<std::uint64_t> max_active{};
    /// Runs the engine on one processor, that of the thread that starts it.
    bool one_core = false;
    /// Fills the data directory before the engine starts.
    std::function<void(const std::filesystem::path&)> prepare{};
};

/// `pages` full pages, parted by page breaks, as a URL-encoded form with the field `output`.
std::string pages_form(std::int64_t pages, std::string_view output);

/// The staged talvine-engine, run as the desktop's sidecar so that no rate limit applies, and just
/// enough of a client to time it. Failures are thrown.
class StagedEngine {
public:
    explicit StagedEngine(int permits) : StagedEngine(EngineSettings{.permits = permits}) {}
    explicit StagedEngine(const EngineSettings& settings);

    unsigned short port() const { return port_; }
    int pid() const { return process_.pid(); }
    /// For the `Authorization` header.
    const std::string& token() const;

    /// The body of a 200 reply. A `form` is sent URL-encoded.
    std::string request(std::string_view method, std::string_view path,
                        std::string_view form = {}) const;

    /// The id of the accepted task.
    std::string submit(std::string_view form) const;
    /// Waits for the task to end, without polling, and downloads its result.
    std::string result(const std::string& id) const;

    /// The most memory the engine has held at once, in MiB.
    double peak_memory_mib() const;
    /// The processor time that the engine has used so far, user and system.
    double cpu_seconds() const;
    /// The same for the thread that moves every request's bytes, and answers what a request's head
    /// decides.
    double io_thread_cpu_seconds() const;
    /// The processor time of each of the engine's threads so far, by thread id.
    std::map<int, double> thread_cpu_seconds() const;

private:
    /// Sends `message` and returns everything that arrives until the engine hangs up.
    std::string exchange(const std::string& message) const;

    test::TempDir data_dir_;
    platform::ChildProcess process_;
    unsigned short port_;
};

}  // namespace talvine::bench
