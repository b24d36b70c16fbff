#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/access/rate_table.hpp"
#include "engine/config.hpp"
#include "engine/guarded.hpp"
#include "engine/http/message.hpp"

/// The engine listens on a user's machine, where any page in their browser can try to reach it.
namespace talvine::engine::access {

/// Checks origin, token and, but for a sidecar, rate on the headers alone, and answers preflights:
/// the refusal or the preflight's answer, or nothing when the request may go on.
std::optional<http::Response> screen(const Config& config, Guarded<RateTable>& rates,
                                     const http::Request& request);

/// Adds what every answer to a request that the screen let through carries.
void finish(http::Response& response, const http::Request& request);
/// Whether `finish` adds cross-origin fields to the answers to `request`; otherwise it adds the
/// same to them as to those of any request without an origin.
bool answers_an_origin(const http::Request& request);

/// Whether the request is foreign: it comes from another site, or by way of another host name.
bool check_origin(const http::Headers& headers, std::span<const std::string> allowed_origins);

/// Whether the request carries the token, as a bearer token or as the password of Basic
/// credentials.
bool check_token(const http::Headers& headers, std::string_view token);

}  // namespace talvine::engine::access
