// What the engine is and which fonts it has.

#include "base/json/record.hpp"
#include "base/json/value.hpp"
#include "base/utf.hpp"
#include "engine/api_error.hpp"
#include "engine/http/header_value.hpp"
#include "engine/routes/routes.hpp"

namespace talvine::engine::routes {
namespace {

using http::Status;

// A missing header counts as an empty one and so declares nothing. `application/problem+json`
// passes by its suffix, while `text/json` does not, since both its halves must fit.
bool declares_json(const http::Request& request) {
    const http::HeaderValue content_type(request.headers.text("content-type").value_or(""));
    const std::string& kind = content_type.kind();
    return kind == "application/json" ||
           (kind.starts_with("application/") && kind.ends_with("+json"));
}

/// The record in the request's body, or the plain-text rejection of a body that holds none.
template <typename Record>
Result<Record, http::Response> read_json_body(const Call& call) {
    // The type is checked before the state of the body: `json_body_limit` allows an undeclared
    // body 0 bytes, so the other order could report a wrong type as a body that is too large.
    if (!declares_json(call.request)) {
        return fail(http::rejection(Status::UnsupportedMediaType,
                                    "Expected a request with `Content-Type: application/json`"));
    }
    const http::Body& body = call.request.body;
    // Busy is taken out first because the branch below tells only too long from bad, and because
    // this answer has the form of the API's errors instead of plain text.
    if (body.end == http::Body::End::Busy) {
        return fail(error_response(bodies_busy()));
    }
    if (const auto failure = body.failure()) {
        const bool too_long = body.end == http::Body::End::OverLimit;
        return fail(
            http::rejection(too_long ? Status::PayloadTooLarge : Status::BadRequest, *failure));
    }
    auto record = json::read_text<Record>(body.bytes);
    if (record) return std::move(*record);
    // The text is parsed a second time only after a failure, to tell its two causes apart: a lone
    // `{` is not JSON and gives BadRequest, while `7` is JSON but no record and gives
    // Unprocessable.
    const Status status = json::parse(body.bytes) ? Status::Unprocessable : Status::BadRequest;
    return fail(http::rejection(status, record.error().message));
}

}  // namespace

std::uint64_t json_body_limit(const http::Request& request, const Config& config) {
    return declares_json(request) ? config.body_limit() : 0;
}

Reply health(const Call&) {
    return http::json_response(json::dump(json::Value{{"algorithm_version", "1"},
                                                      {"engine_name", "talvine-core"},
                                                      {"rendering_available", true},
                                                      {"status", "ok"}}));
}

Reply version(const Call& call) {
    // Only `local_fonts` depends on the running state; the other capabilities are constants.
    const json::Value capabilities{{"export_blur", true},
                                   {"fine_edit", true},
                                   {"local_fonts", call.state.local_fonts.has_value()},
                                   {"preview_page", true},
                                   {"task_cancellation", true},
                                   {"task_submission_id", true}};
    return http::json_response(json::dump(
        json::Value{{"capabilities", capabilities}, {"version", call.state.config.app_version}}));
}

Reply fonts_info(const Call& call) {
    return http::json_response(json::to_text(call.state.fonts));
}

Reply list_local_fonts(const Call& call) {
    auto query = read_json_body<local_fonts::FontSearch>(call);
    // The error here is already a finished response, so it is returned as a successful `Reply` and
    // keeps its own status and text; an error in the `Reply` would go through `error_response`.
    if (!query) return std::move(query.error());
    const auto list = TRY(
        failing_as("storage_failed", [&] { return call.state.local_fonts->search_fonts(*query); }));
    // A native path may hold arbitrary bytes, but JSON text must be UTF-8, so the directory is
    // checked before the list is written out.
    if (list.user_dir && !is_valid_utf8(list.user_dir->native())) {
        return fail("storage_failed", "path contains invalid UTF-8 characters");
    }
    return http::json_response(json::to_text(list));
}

Reply read_local_font(const Call& call) {
    auto wanted = read_json_body<local_fonts::FontId>(call);
    // As in `list_local_fonts`, a rejected body is itself the reply.
    if (!wanted) return std::move(wanted.error());
    const auto font = TRY(failing_as(
        "storage_failed", [&] { return call.state.local_fonts->read_font(wanted->id); }));
    return http::content_response(http::kBinaryContentType, std::string(as_text(font.bytes)));
}

}  // namespace talvine::engine::routes
