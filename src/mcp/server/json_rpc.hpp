#pragma once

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

/// A request that cannot be served, but whose sender waits for an answer.
struct Malformed {
    json::Value id;
    Error error;
};

/// A line that nobody waits for an answer to: a blank, a response, or noise without an id.
struct Ignored {};

using Message = std::variant<Request, Notification, Malformed, Ignored>;

Message decode(std::string_view line);

class LineReader {
public:
    explicit LineReader(platform::File input) : input_(std::move(input)) {}

    /// The next line without its end; nothing once the input has ended or failed.
    std::optional<std::string> next();

private:
    platform::File input_;
    std::string pending_;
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
