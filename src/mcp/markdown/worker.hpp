#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/value.hpp"
#include "base/result.hpp"

/// Runs the text-preparation script, which is written as a web worker: it gets one message and
/// posts one reply.
namespace talvine::mcp::markdown {

struct WorkerRequest {
    /// Members of the message besides `text` and `tableMode`.
    json::Value fields = json::Value::object();
    std::string_view script;
    /// The Markdown to prepare.
    std::string_view source;
    std::chrono::milliseconds time_limit = std::chrono::seconds(30);
};

struct WorkerReply {
    /// The prepared text.
    std::optional<std::string> result;
    /// The script's refusal.
    std::optional<std::string> message;
    std::optional<json::Value> catalog;
    /// A snapshot of TeX packages.
    std::optional<std::vector<json::Value>> packages;
    std::vector<std::string> warnings;
    std::uint64_t warning_count = 0;
    bool saved_packages_validated = false;
};

json::Record<WorkerReply> describe(json::Tag<WorkerReply>);

/// Passes on the content of a file if it is UTF-8, the only text that the script engine takes.
Result<std::string> require_utf8(std::string content);

/// Runs the script in a fresh engine on a thread of its own, under memory, stack and time limits,
/// and waits for it. A reply with a `message` fails with that text.
Result<WorkerReply> spawn_markdown_worker(const WorkerRequest& request);

}  // namespace talvine::mcp::markdown
