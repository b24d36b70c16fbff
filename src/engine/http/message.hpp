#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/file.hpp"

/// Requests and responses as plain values, so that routes know nothing of the network library.
namespace talvine::engine::http {

enum class Status : std::uint16_t {
    SwitchingProtocols = 101,
    Ok = 200,
    NoContent = 204,
    BadRequest = 400,
    Unauthorized = 401,
    Forbidden = 403,
    NotFound = 404,
    MethodNotAllowed = 405,
    Conflict = 409,
    PayloadTooLarge = 413,
    UnsupportedMediaType = 415,
    Unprocessable = 422,
    TooManyRequests = 429,
    HeadTooLarge = 431,
    InternalError = 500,
    Unavailable = 503,
};

/// Header fields in order. Names are compared without regard to case.
class Headers {
public:
    using Field = std::pair<std::string, std::string>;

    Headers() = default;
    Headers(std::initializer_list<Field> fields) : fields_(fields) {}

    /// The first value of that name, whatever its bytes.
    std::optional<std::string_view> raw(std::string_view name) const;
    /// The first value of that name, unless it holds anything but visible ASCII, blanks and tabs.
    std::optional<std::string_view> text(std::string_view name) const;

    void add(std::string name, std::string value);
    /// Writes field `index`, which is one of these or the next, in the memory that it held: one
    /// request's fields are written over another's.
    void put(std::size_t index, std::string_view name, std::string_view value);
    /// Drops the fields from `count` on, where it holds at least that many.
    void keep_first(std::size_t count);
    /// Replaces any earlier value.
    void set(std::string name, std::string value);

    auto begin() const { return fields_.begin(); }
    auto end() const { return fields_.end(); }

private:
    std::vector<Field> fields_;
};

/// As much of a request body as was read before its handler ran.
struct Body {
    enum class End {
        Complete,
        /// Longer than the handler wanted; none of it was read if its length said so at once.
        OverLimit,
        /// Cut off or malformed.
        Broken,
        /// The bodies of requests hold all the memory there is for them; the rest was not read.
        Busy,
    };

    std::string bytes;
    End end = End::Complete;

    /// Why the rest is missing; nothing when the body is complete.
    std::optional<std::string> failure() const;
};

struct Request {
    std::string method{};
    /// The target without its query, still percent-encoded.
    std::string path{};
    Headers headers{};
    /// The peer's IP address; empty when it is unknown.
    std::string peer{};
    /// As much of the body as the service asked for; empty when it asked for none.
    Body body{};
};

/// A body that is streamed from an open file.
struct FileBody {
    platform::File file;
    /// Kept alive until the body is sent or abandoned.
    std::shared_ptr<void> lease;
};

/// What a WebSocket sends: the current state of something, at first, after each change and
/// whenever the client sends anything.
class Feed {
public:
    struct Snapshot {
        std::string text;
        /// The connection is dropped after this message.
        bool is_last = false;
    };

    virtual ~Feed() = default;

    /// `notify` is called, from any thread, after each change until the feed is destroyed.
    virtual void on_change(std::function<void()> notify) = 0;
    /// Nothing ends the stream without a message. May block.
    virtual std::optional<Snapshot> snapshot() = 0;
};

struct Response {
    Status status = Status::Ok;
    Headers headers{};
    /// A feed upgrades the connection to a WebSocket.
    std::variant<std::string, FileBody, std::unique_ptr<Feed>> body{};
};

/// An answer that is the same whatever the request it answers; see wire_head.hpp.
class FixedAnswer;

/// Answers one request. It runs on a pool thread and may block.
using Handler = std::function<Response(const Request&)>;

/// What a service makes of a request's head alone.
struct Screening {
    /// The answer, when the head decides it.
    std::optional<Response> answer;
    /// Or the same answer as every request of its kind gets: it outlives the server.
    const FixedAnswer* fixed_answer = nullptr;
    /// Otherwise, how many bytes of the body the handler wants at most; 0 for none.
    std::uint64_t body_limit = 0;
    /// For an answer that holds whatever the body says: a small body is read and dropped, so that
    /// the connection can carry the next request, unless its client waits to be asked for it.
    bool drop_small_body = false;
    /// For a request that takes one of a few places, such as room in a queue: how many were free.
    /// While as many requests that found a place are with their handlers, it is screened again once
    /// one of them is done, which takes its place or gives it back: for a short while at most when
    /// one of them still waits for its body, and a little longer once they all have theirs.
    std::optional<std::uint64_t> free_places;
};

/// What a server runs. A request that waits for its body, or for a pool thread, holds no thread.
struct Service {
    /// Runs for each head on the thread that moves the bytes, so it must not block. The body is
    /// not asked for until it has run.
    std::function<Screening(const Request&)> screen;
    /// Screens again a request whose screen found places, once it has waited for them: as `screen`,
    /// but past what checks its sender, which counted it against the sender's rate already.
    std::function<Screening(const Request&)> screen_again;
    /// Runs on the pool once the body is in, for each request that the screen did not answer.
    Handler handle;
    /// Answers a request whose head cannot be read, from a code and the reason.
    std::function<Response(std::string_view code, std::string reason)> refuse;
    /// Threads for handlers; further requests wait their turn.
    std::size_t handler_threads = 1;
    /// The most bytes that the bodies of all requests may hold at once, counted as they arrive.
    /// One body alone may always have what it asks for, and a small one a little more; a body that
    /// would go beyond is refused as `Busy`.
    std::uint64_t body_memory = 0;
};

inline constexpr std::string_view kBinaryContentType = "application/octet-stream";

Response content_response(std::string_view content_type, std::string body,
                          Status status = Status::Ok);
Response json_response(std::string json, Status status = Status::Ok);
/// A refusal of the HTTP layer itself, with its reason in plain text.
Response rejection(Status status, std::string reason);
Response method_not_allowed(std::string allowed_methods);

/// Whether the request asks for a WebSocket as RFC 6455 prescribes.
bool is_websocket_upgrade(const Request& request);

}  // namespace talvine::engine::http
