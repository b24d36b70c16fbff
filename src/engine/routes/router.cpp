#include "engine/routes/router.hpp"

#include <algorithm>
#include <array>
#include <thread>

#include "base/strings.hpp"
#include "base/utf.hpp"
#include "engine/access/guard.hpp"
#include "engine/api_error.hpp"
#include "engine/forms/upload_form.hpp"
#include "engine/http/static_files.hpp"
#include "engine/http/url.hpp"
#include "engine/http/wire_head.hpp"
#include "engine/routes/routes.hpp"

namespace talvine::engine {
namespace {

using http::Status;

enum class Offered { Always, BySidecar };

/// Where a handler runs: inline ones only read what the state holds unlocked, and never block.
enum class Runs { OnPool, Inline };

/// How much of a request's body a handler reads.
using BodyLimit = std::uint64_t (*)(const http::Request&, const Config&);

struct Route {
    std::string_view method;
    /// Below /api. No two routes have the same path.
    std::string_view path;
    routes::Reply (*handle)(const routes::Call&);
    /// None: the handler reads no body.
    BodyLimit body = nullptr;
    Runs runs = Runs::OnPool;
    Offered offered = Offered::Always;
    /// For a handler on the pool: answers on the thread that moves the bytes, where that costs no
    /// wait; nothing leaves the request to `handle`.
    std::optional<routes::Reply> (*at_once)(const routes::Call&) = nullptr;
};

constexpr BodyLimit kForm = upload_body_limit;
constexpr BodyLimit kJson = routes::json_body_limit;

constexpr auto kRoutes = std::to_array<Route>({
    {"GET", "/health", routes::health, nullptr, Runs::Inline},
    {"GET", "/fonts_info", routes::fonts_info, nullptr, Runs::Inline},
    {"GET", "/version", routes::version, nullptr, Runs::Inline},
    {"POST", "/textfileprocess", routes::text_file_process, kForm},
    {"POST", "/imagefileprocess", routes::image_file_process, kForm},
    {"POST", "/pdfpageprocess", routes::pdf_page_process, kForm},
    {"POST", "/generate_handwriting", routes::generate_handwriting, kForm},
    {"GET", "/generate_handwriting/task/{id}", routes::task_status, nullptr, Runs::OnPool,
     Offered::Always, routes::task_status_at_once},
    {"GET", "/generate_handwriting/task/{id}/result", routes::task_result},
    {"POST", "/generate_handwriting/task/{id}/cancel", routes::cancel_task},
    {"GET", "/generate_handwriting/ws/{id}", routes::task_websocket},
    {"POST", "/local_fonts", routes::list_local_fonts, kJson, Runs::OnPool, Offered::BySidecar},
    {"POST", "/local_fonts/read", routes::read_local_font, kJson, Runs::OnPool, Offered::BySidecar},
});

/// Handlers run on this many threads per core, besides those that hold render permits.
constexpr std::size_t kHandlerThreadsPerCore = 2;
/// All request bodies together hold no more, except that one alone may always be read.
constexpr std::uint64_t kBodyMemory = 128 << 20;

/// A route's path around its {id} segment, found once rather than for every request.
struct PathPattern {
    std::string_view before;
    /// Nothing for a path without an {id}.
    std::optional<std::string_view> after;
};

constexpr std::string_view kIdSegment = "{id}";

constexpr auto kPatterns = [] {
    std::array<PathPattern, kRoutes.size()> patterns{};
    for (std::size_t index = 0; index < kRoutes.size(); ++index) {
        const std::string_view path = kRoutes[index].path;
        const std::size_t id = path.find(kIdSegment);
        patterns[index] =
            id == std::string_view::npos
                ? PathPattern{path, std::nullopt}
                : PathPattern{path.substr(0, id), path.substr(id + kIdSegment.size())};
    }
    return patterns;
}();

/// The segment that stands for {id} (empty for a pattern without one), if the path fits.
std::optional<std::string_view> match(const PathPattern& pattern, std::string_view path) {
    if (!pattern.after) {
        return path == pattern.before ? std::optional<std::string_view>("") : std::nullopt;
    }
    const auto rest = strip_prefix(path, pattern.before);
    const auto id = rest ? strip_suffix(*rest, *pattern.after) : std::nullopt;
    return id && !id->empty() && !contains(*id, "/") ? id : std::nullopt;
}

bool is_allowed(const Route& route, const http::Request& request) {
    return request.method == route.method || (route.method == "GET" && request.method == "HEAD");
}

http::Response call_route(const Route& route, AppState& state, const http::Request& request,
                          std::string_view encoded_id) {
    if (!is_allowed(route, request)) {
        return http::method_not_allowed(route.method == "GET" ? "GET,HEAD"
                                                              : std::string(route.method));
    }
    const routes::Call call{state, request, http::percent_decode(encoded_id)};
    if (!is_valid_utf8(call.task_id)) {
        return http::rejection(Status::BadRequest, "The task id in the path is not UTF-8");
    }
    auto reply = failing_as("worker_failed", [&] { return route.handle(call); });
    return reply ? std::move(*reply) : error_response(reply.error());
}

/// The answer of a route's `at_once`, as `handle` would give it; nothing when it leaves the request
/// to the pool. What the handler refuses, or how it fails, is left to the handler.
std::optional<http::Response> answer_at_once(const Route& route, AppState& state,
                                             const http::Request& request,
                                             std::string_view encoded_id) {
    const routes::Call call{state, request, http::percent_decode(encoded_id)};
    if (!is_valid_utf8(call.task_id)) return std::nullopt;
    std::optional<routes::Reply> reply;
    try {
        reply = route.at_once(call);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!reply) return std::nullopt;
    http::Response response = *reply ? std::move(**reply) : error_response(reply->error());
    access::finish(response, request);
    return response;
}

/// The route of a path below /api and its {id} segment; nothing when no route has that path.
std::optional<std::pair<const Route*, std::string_view>> find_route(const AppState& state,
                                                                    std::string_view path) {
    for (std::size_t index = 0; index < kRoutes.size(); ++index) {
        const Route& route = kRoutes[index];
        if (route.offered == Offered::BySidecar && !state.local_fonts) continue;
        if (const auto id = match(kPatterns[index], path)) return std::pair(&route, *id);
    }
    return std::nullopt;
}

/// The part of the path below /api; nothing for a path outside it.
std::optional<std::string_view> below_api(const http::Request& request) {
    const auto below = strip_prefix(request.path, "/api");
    if (!below || !(below->empty() || below->starts_with('/'))) return std::nullopt;
    return below;
}

http::Response dispatch(AppState& state, const http::Request& request) {
    const auto below = below_api(request);
    if (!below) {
        if (!state.config.web_dir) return {Status::NotFound};
        return http::serve_static(*state.config.web_dir, request);
    }
    const auto found = find_route(state, *below);
    if (!found) return {Status::NotFound};
    return call_route(*found->first, state, request, found->second);
}

http::Response handle(AppState& state, const http::Request& request) {
    http::Response response = dispatch(state, request);
    access::finish(response, request);
    return response;
}

/// A submission refused for want of room, whatever its body says. While clients wait for room, each
/// of them meets this several times a second: made once for every request that has no origin to
/// answer, it is sent as it stands.
http::Screening refuse_for_room(const http::Request& request) {
    const auto refusal = [](const http::Request& answered) {
        http::Response response = error_response(tasks::queue_full().value());
        access::finish(response, answered);
        return response;
    };
    static const http::FixedAnswer for_any(refusal(http::Request{}));
    if (!access::answers_an_origin(request)) {
        return {.fixed_answer = &for_any, .drop_small_body = true};
    }
    return {.answer = refusal(request), .drop_small_body = true};
}

/// What the head of a request that the guard let through decides: the answers that need neither
/// the body nor a thread.
http::Screening screen_past_guard(AppState& state, const http::Request& request) {
    const auto below = below_api(request);
    const auto found = below ? find_route(state, *below) : std::nullopt;
    if (below &&
        (!found || found->first->runs == Runs::Inline || !is_allowed(*found->first, request))) {
        return {.answer = handle(state, request)};
    }
    const Route* route = found ? found->first : nullptr;
    if (route != nullptr && route->at_once != nullptr) {
        if (auto answer = answer_at_once(*route, state, request, found->second)) {
            return {.answer = std::move(answer)};
        }
    }
    // Weighed after the refusal that does not read the body.
    const auto body_limit = [&] {
        return route && route->body ? route->body(request, state.config) : 0;
    };
    if (route != nullptr && route->handle == routes::generate_handwriting) {
        const auto early = routes::refuse_submission_early(state, request);
        if (early.queue_full) return refuse_for_room(request);
        return {.body_limit = body_limit(), .free_places = early.free_places};
    }
    return {.body_limit = body_limit()};
}

/// What the head decides: the guard's refusals, and the rest.
http::Screening screen(AppState& state, const http::Request& request) {
    if (auto refused = access::screen(state.config, state.rate_limits, request)) {
        return {.answer = std::move(refused)};
    }
    return screen_past_guard(state, request);
}

/// What the HTTP layer refuses is answered like any error, so that clients read one form.
http::Response refuse(std::string_view code, std::string reason) {
    return error_response({.message = std::move(reason), .code = code});
}

}  // namespace

http::Service build_service(AppState& state) {
    const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    return {
        .screen = std::bind_front(screen, std::ref(state)),
        .screen_again = std::bind_front(screen_past_guard, std::ref(state)),
        .handle = std::bind_front(handle, std::ref(state)),
        .refuse = refuse,
        .handler_threads = kHandlerThreadsPerCore * cores + state.config.concurrency,
        .body_memory = kBodyMemory,
    };
}

}  // namespace talvine::engine
