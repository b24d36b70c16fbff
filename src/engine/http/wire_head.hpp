#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/http/message.hpp"

/// The head of a response as it goes on the wire.
namespace talvine::engine::http {

inline constexpr unsigned kHttp11 = 11;

/// How a response has to be framed for the request that it answers.
struct Framing {
    unsigned version = kHttp11;
    bool keep_alive = false;
    bool head_only = false;
};

/// The head as the network library frames it, with the fields that the framing decides: the
/// length or the chunks, and whether the connection closes.
std::string library_wire_head(const Response& response, const Framing& framing);

/// The same bytes as `library_wire_head`. The short text answers that most requests get are framed
/// from their own fields, without building the library's, which costs an allocation for each.
std::string wire_head(const Response& response, const Framing& framing);

/// An answer that is the same whatever the request it answers, framed once as most requests have
/// it framed: kept alive over HTTP/1.1. Sent as it stands, it costs neither a copy nor a framing.
class FixedAnswer {
public:
    /// `response` has a text body.
    explicit FixedAnswer(Response response);

    /// Its head and body as they go on the wire, when framed as `framing` asks; nothing when that
    /// is not the framing that they were made for.
    std::optional<std::string_view> wire(const Framing& framing) const;
    /// The answer, to be framed afresh.
    Response copy() const;

private:
    Response response_;
    std::string kept_alive_;
};

}  // namespace talvine::engine::http
