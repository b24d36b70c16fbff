/*
 * Decides from a request's headers whether it may go on, and adds the headers that answers carry.
 * `screen` tests in a fixed order: foreign origin, preflight, token, rate. `finish` then completes
 * the answers to requests that were let through. `cors_headers` echoes whatever origin it is
 * given, so both callers depend on `check_origin` having passed first.
 */
#include "engine/access/guard.hpp"

#include <fmt/format.h>
#include <openssl/crypto.h>

#include "base/base64.hpp"
#include "base/strings.hpp"
#include "base/utf.hpp"
#include "engine/http/url.hpp"

namespace talvine::engine::access {
namespace {

using http::Status;

// Code and message go into the JSON unescaped, so they must hold no quotes, backslashes or control
// characters. The callers here pass literals.
http::Response refusal(Status status, std::string_view code, std::string_view message) {
    return http::json_response(
        fmt::format(R"({{"error_code":"{}","message":"{}"}})", code, message), status);
}

void cors_headers(http::Response& response, std::optional<std::string_view> origin) {
    if (!origin) return;
    http::Headers& headers = response.headers;
    // Browsers reject a wildcard origin when credentials are allowed, so the origin is named;
    // `Vary` keeps a cache from giving one origin's answer to another.
    headers.set("access-control-allow-origin", std::string(*origin));
    headers.set("vary", "Origin");
    headers.set("access-control-allow-credentials", "true");
    headers.set("access-control-allow-methods", "GET, POST, OPTIONS");
    headers.set("access-control-allow-headers", "Authorization, Content-Type, X-Talvine-Task-Id");
}

bool comes_from_another_site(const http::Headers& headers, std::span<const std::string> allowed) {
    const auto origin = headers.text("origin");
    if (origin && !is_one_of(*origin, allowed)) return true;
    if (const auto referer = headers.text("referer")) {
        // The referer carries a path, so it is cut down to its origin before the comparison. One
        // that yields no origin counts as foreign.
        const auto referring = http::origin_of(*referer);
        if (!referring || !is_one_of(*referring, allowed)) return true;
    }
    // Consulted only without an `Origin`, as an allowed origin may itself be on another site. A
    // request with none of the three headers passes, as from a client that is no browser.
    return !origin && headers.text("sec-fetch-site") == "cross-site";
}

/// Defeats DNS rebinding, where a foreign name is made to resolve to this machine.
bool names_another_host(const http::Headers& headers, std::span<const std::string> allowed) {
    const auto host = headers.text("host");
    return host && std::ranges::none_of(allowed, [&](const std::string& origin) {
               const auto parts = split_once(origin, "://");
               return parts && parts->second == *host;
           });
}

/// Takes the same time wherever the first difference is.
bool equals_secret(std::string_view given, std::string_view secret) {
    // The sizes must match first, as the comparison reads `secret.size()` bytes from both sides.
    return given.size() == secret.size() &&
           CRYPTO_memcmp(given.data(), secret.data(), secret.size()) == 0;
}

/// The answer to a request from an allowed origin that may not go on, before its cross-origin
/// headers.
std::optional<http::Response> stop(const Config& config, Guarded<RateTable>& rates,
                                   const http::Request& request) {
    // Browsers send preflights without credentials, so these have to be answered before the token
    // is asked for.
    if (request.method == "OPTIONS" && request.headers.text("origin")) {
        return http::Response{Status::NoContent};
    }
    // Stands before the rate check, so requests without the token use up none of the client's
    // allowance.
    if (config.access_token && !check_token(request.headers, *config.access_token)) {
        auto response = refusal(Status::Unauthorized, "unauthorized", "需要访问令牌");
        // The Basic challenge makes a browser ask for a password, which `check_token` then accepts
        // as the token.
        response.headers.set("www-authenticate", R"(Basic realm="Handwriting")");
        return response;
    }
    // A sidecar's one client is the application that made its token, which may sample pages
    // many times a second while a slider moves.
    if (!config.desktop_sidecar && request.path.starts_with("/api/") &&
        rates.lock()->rate_limit(request.peer, request.path, std::chrono::steady_clock::now())) {
        return refusal(Status::TooManyRequests, "rate_limited", "请求过于频繁");
    }
    return std::nullopt;
}

}  // namespace

// True is the bad case here, unlike in `check_token`.
bool check_origin(const http::Headers& headers, std::span<const std::string> allowed_origins) {
    return comes_from_another_site(headers, allowed_origins) ||
           names_another_host(headers, allowed_origins);
}

bool check_token(const http::Headers& headers, std::string_view token) {
    const std::string_view authorization = headers.text("authorization").value_or("");
    // A bearer header is decided here; the Basic form is not tried after it.
    if (const auto bearer = strip_prefix(authorization, "Bearer ")) {
        return equals_secret(*bearer, token);
    }
    const auto encoded = strip_prefix(authorization, "Basic ");
    const auto credentials = encoded ? base64_decode(*encoded) : std::nullopt;
    if (!credentials || !is_valid_utf8(as_text(*credentials))) return false;
    const auto user_and_password = split_once(as_text(*credentials), ":");
    // The user name is ignored; only the password is compared.
    return user_and_password && equals_secret(user_and_password->second, token);
}

std::optional<http::Response> screen(const Config& config, Guarded<RateTable>& rates,
                                     const http::Request& request) {
    if (check_origin(request.headers, config.allowed_origins)) {
        // Leaves without cross-origin headers, so a browser keeps the answer from the foreign
        // page.
        return refusal(Status::Forbidden, "foreign_origin", "请求来源不允许");
    }
    auto stopped = stop(config, rates, request);
    if (stopped) cors_headers(*stopped, request.headers.text("origin"));
    return stopped;
}

void finish(http::Response& response, const http::Request& request) {
    response.headers.set("x-content-type-options", "nosniff");
    cors_headers(response, request.headers.text("origin"));
}

bool answers_an_origin(const http::Request& request) {
    return request.headers.text("origin").has_value();
}

}  // namespace talvine::engine::access
