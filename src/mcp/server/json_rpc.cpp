#include "mcp/server/json_rpc.hpp"

#include <fmt/core.h>

#include <array>
#include <bit>

#include "base/unicode.hpp"

namespace talvine::mcp::json_rpc {
namespace {

constexpr std::string_view kVersion = "2.0";
constexpr std::size_t kReadBytes = 64 << 10;

bool is_id(const json::Value& value) {
    return value.is_string() || value.is_number_integer();
}

/// The value in the text of one member of an object if it is `key`; null for any other member.
json::Value value_of_member(std::string_view member, std::string_view key) {
    if (!trim_start(member).starts_with(fmt::format("\"{}\"", key))) return nullptr;
    const auto object = json::parse("{" + std::string(member) + "}", kMaxValues);
    return object ? json::member(*object, key) : json::Value();
}

/// What can be told of an object that does not parse as a whole.
struct Salvaged {
    /// The first id among its members; null when none is one.
    json::Value id;
    bool has_id = false;
    bool has_method = false;
    /// The object ends within the line.
    bool closed = false;
};

/// Reads the members of an object that does not parse as a whole, say because it is nested too
/// deep or holds half a surrogate pair, by looking only at its brackets, commas and quotes.
Salvaged salvage(std::string_view line) {
    Salvaged found;
    int depth = 0;
    bool quoted = false;
    std::size_t member_start = 0;
    for (std::size_t i = 0; i < line.size() && !found.closed; ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\\') ++i;
            quoted = c != '"';
            continue;
        }
        if (depth == 1 && (c == ',' || c == '}')) {
            const std::string_view member = line.substr(member_start, i - member_start);
            json::Value id = value_of_member(member, "id");
            found.has_id = found.has_id || !id.is_null();
            found.has_method = found.has_method || !value_of_member(member, "method").is_null();
            if (found.id.is_null() && is_id(id)) found.id = std::move(id);
            member_start = i + 1;
        }
        quoted = c == '"';
        if ((c == '{' || c == '[') && ++depth == 1) member_start = i + 1;
        if (c == '}' || c == ']') found.closed = --depth == 0;
    }
    return found;
}

/// A line that cannot be read is answered under the id found in it, or under null when it holds
/// none, unless it is plainly a notification: a whole object with a method and no id.
Message unreadable(std::string_view line, std::string message) {
    Salvaged found = salvage(line);
    if (found.closed && found.has_method && !found.has_id) return Ignored{};
    return Malformed{std::move(found.id), {ErrorCode::ParseError, std::move(message)}};
}

/// A request that cannot be served is answered under its id, or under null when it names none:
/// its sender may be waiting. Only a notification's own errors go unanswered.
Message malformed(json::Value id, ErrorCode code, std::string message) {
    if (!is_id(id)) {
        if (code != ErrorCode::ParseError && code != ErrorCode::InvalidRequest) return Ignored{};
        id = nullptr;
    }
    return Malformed{std::move(id), {code, std::move(message)}};
}

}  // namespace

Message decode(const Line& line) {
    if (line.cut) {
        return unreadable(line.text,
                          fmt::format("Parse error: line longer than {} bytes", kMaxLineBytes));
    }
    if (trim(line.text).empty()) return Ignored{};
    auto parsed = json::parse(line.text, kMaxValues);
    if (!parsed) return unreadable(line.text, "Parse error: " + parsed.error().message);
    json::Value& message = *parsed;
    if (message.is_array()) {
        return malformed(nullptr, ErrorCode::InvalidRequest,
                         "Invalid request: batches are not supported");
    }
    if (!message.is_object())
        return malformed(nullptr, ErrorCode::InvalidRequest, "Invalid request");
    if (message.contains("result") || message.contains("error")) return Ignored{};
    json::Value id = std::move(message["id"]);
    json::Value params = std::move(message["params"]);
    const auto method = json::as_string(message["method"]);
    if (json::as_string(message["jsonrpc"]) != kVersion || !method) {
        return malformed(std::move(id), ErrorCode::InvalidRequest, "Invalid request");
    }
    if (!params.is_null() && !params.is_object()) {
        return malformed(std::move(id), ErrorCode::InvalidParams, "params must be an object");
    }
    if (id.is_null()) return Notification{std::string(*method), std::move(params)};
    if (!is_id(id)) {
        return Malformed{nullptr, {ErrorCode::InvalidRequest, "id must be a string or an integer"}};
    }
    return Request{std::move(id), std::string(*method), std::move(params)};
}

std::optional<Line> LineReader::next() {
    if (skipping_) skip_rest();
    std::size_t end = pending_.find('\n');
    while (end == std::string::npos) {
        std::array<std::uint8_t, kReadBytes> buffer;
        const std::size_t count = input_.read(buffer).value_or(0);
        if (count == 0 && pending_.empty()) return std::nullopt;
        if (count == 0) return Line{std::exchange(pending_, {})};
        const std::string_view read = as_text(ByteSpan(buffer).first(count));
        const std::size_t searched = pending_.size();
        const std::size_t end_here = read.find('\n');
        if ((end_here == std::string_view::npos ? count : end_here) > kMaxLineBytes - searched) {
            Line line{std::exchange(pending_, {}), /*cut=*/true};
            skipping_ = end_here == std::string_view::npos;
            if (!skipping_) pending_ = read.substr(end_here + 1);
            return line;
        }
        if (searched + count > pending_.capacity()) {
            // As a string grows, but with room for the longest line, and no more, at the end.
            const std::size_t needed = searched + count;
            pending_.reserve(needed <= kMaxLineBytes ? std::bit_ceil(needed) : needed);
        }
        pending_ += read;
        if (end_here != std::string_view::npos) end = searched + end_here;
    }
    // The line takes the buffer along, so that a large one is neither copied nor kept.
    Line line{std::move(pending_)};
    pending_ = line.text.substr(end + 1);
    line.text.resize(end);
    return line;
}

void LineReader::skip_rest() {
    skipping_ = false;
    while (true) {
        std::array<std::uint8_t, kReadBytes> buffer;
        const std::size_t count = input_.read(buffer).value_or(0);
        if (count == 0) return;
        const std::string_view read = as_text(ByteSpan(buffer).first(count));
        if (const std::size_t end = read.find('\n'); end != std::string_view::npos) {
            pending_ = read.substr(end + 1);
            return;
        }
    }
}

void Writer::respond(const json::Value& id, Result<json::Value, Error> outcome) {
    json::Value message;
    message["id"] = id;
    if (outcome) {
        message["result"] = *std::move(outcome);
    } else {
        message["error"] = {{"code", static_cast<int>(outcome.error().code)},
                            {"message", outcome.error().message}};
    }
    write(std::move(message));
}

void Writer::notify(std::string_view method, json::Value params) {
    write({{"method", method}, {"params", std::move(params)}});
}

void Writer::write(json::Value message) {
    message["jsonrpc"] = kVersion;
    const std::string line = json::dump(message) + "\n";
    const std::scoped_lock lock(mutex_);
    (void)output_.write_all(line);
}

}  // namespace talvine::mcp::json_rpc
