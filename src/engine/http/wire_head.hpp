#pragma once

#include <string>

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

}  // namespace talvine::engine::http
