#pragma once

#include <string>
#include <string_view>

#include "platform/child_process.hpp"
#include "support/temp_dir.hpp"

namespace talvine::bench {

/// The staged talvine-engine, and just enough of a client to time it. Failures are thrown.
class StagedEngine {
public:
    explicit StagedEngine(int permits);

    /// The body of a 200 reply. A `form` is sent URL-encoded.
    std::string request(std::string_view method, std::string_view path,
                        std::string_view form = {}) const;

    /// The id of the accepted task.
    std::string submit(std::string_view form) const;
    /// Waits for the task to end, without polling, and downloads its result.
    std::string result(const std::string& id) const;

private:
    /// Sends `message` and returns everything that arrives until the engine hangs up.
    std::string exchange(const std::string& message) const;

    test::TempDir data_dir_;
    platform::ChildProcess process_;
    unsigned short port_;
};

}  // namespace talvine::bench
