#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace talvine::mcp::markdown {

/// What the shipped script calls: answers a worker message, given as its `text` and the JSON of its
/// other members, with the JSON of a `WorkerReply`. A request that cannot be met sets the reply's
/// `message`; running out of time or memory is an error.
Result<std::string> answer_message(std::string_view text, std::string_view options_json,
                                   std::chrono::steady_clock::time_point deadline);

}  // namespace talvine::mcp::markdown
