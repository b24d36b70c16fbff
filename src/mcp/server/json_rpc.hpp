#pragma once

#include <bit>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/json/value.hpp"
#include "platform/file.hpp"

/// JSON-RPC 2.0, one message a line.
namespace talvine::mcp::json_rpc {

enum class ErrorCode {
    ParseError = -32700,
    InvalidRequest = -32600,
    MethodNotFound = -32601,
    InvalidParams = -32602,
};

struct Error {
    ErrorCode code;
    std::string message;
};

struct Request {
    /// A string or an integer.
    json::Value id;
    std::string method;
    /// An object, or null.
    json::Value params;
};

struct Notification {
    std::string method;
    json::Value params;
};

/// A request that cannot be served, but whose sender waits for an answer: under its id, or null
/// when none can be read from it.
struct Malformed {
    json::Value id;
    Error error;
};

/// A line that nobody waits for an answer to: a blank, a response, or a notification that cannot
/// be served.
struct Ignored {};

using Message = std::variant<Request, Notification, Malformed, Ignored>;

/// Above the largest arguments that any tool takes, files in base64 included.
inline constexpr std::size_t kMaxLineBytes = std::size_t{64} << 20;
static_assert(std::has_single_bit(kMaxLineBytes), "the line buffer grows by doubling");

/// The most JSON values one line may hold. Every value takes tens of bytes whatever its text, so a
/// long line of small ones would take gigabytes; the arguments of any tool hold a few thousand at
/// most (512 paper guides with all their points, some 16,000), while images and documents come
/// as strings, which cost their length.
inline constexpr std::size_t kMaxValues = std::size_t{1} << 18;

struct Line {
    std::string text;
    /// The line was longer than `kMaxLineBytes`; `text` is where it was cut, and the rest is
    /// skipped.
    bool cut = false;
};

Message decode(const Line& line);

class LineReader {
public:
    explicit LineReader(platform::File input) : input_(std::move(input)) {}

    /// The next line without its end; nothing once the input has ended or failed.
    std::optional<Line> next();

private:
    /// Reads on past the end of a line that was cut.
    void skip_rest();

    platform::File input_;
    std::string pending_;
    bool skipping_ = false;
};

/// Writes whole messages, from any thread. A client that has gone away is no error.
class Writer {
public:
    explicit Writer(platform::File output) : output_(std::move(output)) {}

    void respond(const json::Value& id, Result<json::Value, Error> outcome);
    void notify(std::string_view method, json::Value params);

private:
    void write(json::Value message);

    std::mutex mutex_;
    platform::File output_;
};

}  // namespace talvine::mcp::json_rpc
