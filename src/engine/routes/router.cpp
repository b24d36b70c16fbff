#include "engine/routes/router.hpp"

#include <array>

#include "base/strings.hpp"
#include "base/utf.hpp"
#include "engine/access/guard.hpp"
#include "engine/api_error.hpp"
#include "engine/http/static_files.hpp"
#include "engine/http/url.hpp"
#include "engine/routes/routes.hpp"

namespace talvine::engine {
namespace {

using http::Status;

enum class Offered { Always, BySidecar };

struct Route {
    std::string_view method;
    /// Below /api. No two routes have the same path.
    std::string_view path;
    routes::Reply (*handle)(const routes::Call&);
    Offered offered = Offered::Always;
};

constexpr auto kRoutes = std::to_array<Route>({
    {"GET", "/health", routes::health},
    {"GET", "/fonts_info", routes::fonts_info},
    {"GET", "/version", routes::version},
    {"POST", "/textfileprocess", routes::text_file_process},
    {"POST", "/imagefileprocess", routes::image_file_process},
    {"POST", "/pdfpageprocess", routes::pdf_page_process},
    {"POST", "/generate_handwriting", routes::generate_handwriting},
    {"GET", "/generate_handwriting/task/{id}", routes::task_status},
    {"GET", "/generate_handwriting/task/{id}/result", routes::task_result},
    {"POST", "/generate_handwriting/task/{id}/cancel", routes::cancel_task},
    {"GET", "/generate_handwriting/ws/{id}", routes::task_websocket},
    {"POST", "/local_fonts", routes::list_local_fonts, Offered::BySidecar},
    {"POST", "/local_fonts/read", routes::read_local_font, Offered::BySidecar},
});

/// The segment that stands for {id} (empty for a pattern without one), if the path fits.
std::optional<std::string_view> match(std::string_view pattern, std::string_view path) {
    const auto around = split_once(pattern, "{id}");
    if (!around) return path == pattern ? std::optional<std::string_view>("") : std::nullopt;
    const auto rest = strip_prefix(path, around->first);
    const auto id = rest ? strip_suffix(*rest, around->second) : std::nullopt;
    return id && !id->empty() && !contains(*id, "/") ? id : std::nullopt;
}

http::Response call_route(const Route& route, AppState& state, const http::Request& request,
                          std::string_view encoded_id) {
    const bool is_get = route.method == "GET";
    if (request.method != route.method && !(is_get && request.method == "HEAD")) {
        return http::method_not_allowed(is_get ? "GET,HEAD" : std::string(route.method));
    }
    const routes::Call call{state, request, http::percent_decode(encoded_id)};
    if (!is_valid_utf8(call.task_id)) {
        return http::rejection(Status::BadRequest, "The task id in the path is not UTF-8");
    }
    auto reply = failing_as("worker_failed", [&] { return route.handle(call); });
    return reply ? std::move(*reply) : error_response(reply.error());
}

http::Response api_not_found() {
    return {Status::NotFound};
}

http::Response dispatch(AppState& state, const http::Request& request) {
    const auto below_api = strip_prefix(request.path, "/api");
    if (!below_api || !(below_api->empty() || below_api->starts_with('/'))) {
        if (!state.config.web_dir) return {Status::NotFound};
        return http::serve_static(*state.config.web_dir, request);
    }
    for (const Route& route : kRoutes) {
        if (route.offered == Offered::BySidecar && !state.local_fonts) continue;
        if (const auto id = match(route.path, *below_api)) {
            return call_route(route, state, request, *id);
        }
    }
    return api_not_found();
}

}  // namespace

http::Handler build_router(AppState& state) {
    const http::Handler inner = std::bind_front(dispatch, std::ref(state));
    return [&state, inner](const http::Request& request) {
        return access::guard(state.config, state.rate_limits, request, inner);
    };
}

}  // namespace talvine::engine
