/*
 * Turns an error's code into the JSON reply and HTTP status that the client sees. The code alone
 * selects both the status and the extra fields, so a changed code also changes how clients are
 * answered.
 */
#include "engine/api_error.hpp"

#include "base/json/value.hpp"
#include "base/lookup.hpp"

namespace talvine::engine {
namespace {

using http::Status;

constexpr int kEstimatedWaitSeconds = 60;

/// Every other code is the client's fault, and gets 400.
constexpr std::pair<std::string_view, Status> kStatusOfCode[] = {
    {"cancelled", Status::Conflict},           {"task_running", Status::Conflict},
    {"queue_full", Status::Unavailable},       {"task_not_found", Status::NotFound},
    {"task_failed", Status::InternalError},    {"worker_failed", Status::InternalError},
    {"storage_failed", Status::InternalError}, {"text_limit", Status::PayloadTooLarge},
    {"page_limit", Status::PayloadTooLarge},   {"image_limit", Status::PayloadTooLarge},
    {"upload_limit", Status::PayloadTooLarge}, {"archive_limit", Status::PayloadTooLarge},
    {"header_limit", Status::HeadTooLarge},    {"pdf_reader_failed", Status::InternalError},
};

}  // namespace

std::string to_string(const ApiError& error) {
    return std::string(error.code) + ": " + error.message;
}

// Borrowing `queue_full` is what brings the retry hint: `error_response` gives it `Unavailable`,
// the status text `queue_full` and a wait of 60 seconds.
ApiError bodies_busy() {
    return {.message = "上传过多，请稍后重试", .code = "queue_full"};
}

http::Response error_response(const ApiError& error) {
    json::Value body{{"error_code", error.code}, {"message", error.message}, {"status", "error"}};
    if (error.code == "queue_full") {
        body["status"] = error.code;
        body["estimated_wait_seconds"] = kEstimatedWaitSeconds;
    }
    // A new code for a failure of the engine's own needs an entry in the table, or the reply
    // blames the client.
    const Status status = look_up(kStatusOfCode, error.code).value_or(Status::BadRequest);
    return http::json_response(json::dump(body), status);
}

}  // namespace talvine::engine
