#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace talvine::engine::access {

/// Counts each client's uploads and queries in fixed windows of five minutes.
class RateTable {
public:
    using Instant = std::chrono::steady_clock::time_point;

    /// Counts a request, refused or not, and tells whether it is over its class's limit.
    bool rate_limit(std::string_view client, std::string_view path, Instant now);

private:
    struct Window {
        Instant start;
        std::uint32_t count = 0;
    };

    void prune_rate_table(Instant now);

    std::unordered_map<std::string, Window> windows_;
};

}  // namespace talvine::engine::access
