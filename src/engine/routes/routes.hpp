#pragma once

#include <string>

#include "base/result.hpp"
#include "engine/app_state.hpp"
#include "engine/http/message.hpp"

/// The handlers of the routes under /api; docs/http-api.md describes each.
namespace talvine::engine::routes {

/// A request that has passed the access guard and matched a route.
struct Call {
    AppState& state;
    const http::Request& request;
    /// The route's {id} segment, decoded; empty when it has none.
    std::string task_id;
};

/// An error is answered with `error_response`.
using Reply = Result<http::Response>;

// service_routes.cpp
/// How much of the body the routes that take JSON read: none when it is not declared as JSON.
std::uint64_t json_body_limit(const http::Request& request, const Config& config);
Reply health(const Call& call);
Reply version(const Call& call);
Reply fonts_info(const Call& call);
Reply list_local_fonts(const Call& call);
Reply read_local_font(const Call& call);

// file_routes.cpp
Reply text_file_process(const Call& call);
Reply image_file_process(const Call& call);
Reply pdf_page_process(const Call& call);

// task_routes.cpp
/// What the head of a submission decides, when the task lock is free: this never waits for it.
struct EarlySubmission {
    /// The submission would find the queue full.
    bool queue_full = false;
    /// Otherwise, when room is what decides it, the submissions that would find room; one when the
    /// task lock is taken.
    std::optional<std::uint64_t> free_places;
};
/// Neither a refusal nor places when the handler must decide: a malformed or a repeated id.
EarlySubmission refuse_submission_early(AppState& state, const http::Request& request);
Reply generate_handwriting(const Call& call);
Reply task_status(const Call& call);
/// The status reply when it can be made without waiting for the task lock or the disk; nothing
/// leaves the poll to `task_status`.
std::optional<Reply> task_status_at_once(const Call& call);
Reply cancel_task(const Call& call);
Reply task_result(const Call& call);
Reply task_websocket(const Call& call);

}  // namespace talvine::engine::routes
