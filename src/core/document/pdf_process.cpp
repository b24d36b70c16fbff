/*
 * Runs the PDF reader as a child process and turns its outcome into a result. The request travels
 * as one JSON argument, the file as standard input, and the reply returns as JSON on the output.
 * `run_reader` sorts out the ways in which the process can end without an answer, and `ask_reader`
 * then unpacks the value or the error that the reader reported. The reader uses `read_request` and
 * `write_reply` from here too, so both ends share one description of the exchange.
 */
#include "core/document/pdf_process.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <utility>

#include "base/json/record.hpp"
#include "core/document/errors.hpp"
#include "platform/child_process.hpp"
#include "platform/environment.hpp"

namespace talvine::document::pdf {

json::Record<PageRequest> describe(json::Tag<PageRequest>) {
    return json::record("PageRequest", json::required("index", &PageRequest::index),
                        json::required("keep_text", &PageRequest::keep_text));
}

json::Record<Request> describe(json::Tag<Request>) {
    // The parameter's type turns a pointer to a member of `ResourceLimits`, the base, into one to
    // a member of `Request`, so that all fields of the record belong to the same type.
    const auto limit = [](std::string_view name, std::uint64_t Request::*member) {
        return json::required(name, member);
    };
    return json::record("Request", limit("max_pixels", &Request::max_pixels),
                        limit("max_text_chars", &Request::max_text_chars),
                        limit("max_pages", &Request::max_pages),
                        limit("max_file_bytes", &Request::max_file_bytes),
                        limit("max_archive_bytes", &Request::max_archive_bytes),
                        json::optional("page", &Request::page));
}

namespace {

constexpr std::string_view kProgramName = "talvine-pdf";
// The timeout is elapsed time, so it also ends a reader that waits without using the processor,
// which the limit on processor time does not. Output may reach 512 MiB.
constexpr platform::RunLimits kRunLimits{.timeout = std::chrono::seconds(60),
                                         .max_output_bytes = std::uint64_t{512} << 20};

#ifdef TALVINE_SANITIZED
// A sanitizer reserves terabytes of addresses as the program starts.
constexpr std::optional<std::uint64_t> kMaxAddressSpace;
#else
constexpr std::optional<std::uint64_t> kMaxAddressSpace = kMaxReaderAddressSpace;
#endif

/// The codes that the reader may report; a `CoreError` needs them as literals.
constexpr std::string_view kErrorCodes[] = {
    "archive_limit", "encode_failed",    "encrypted_pdf", "invalid_document", "invalid_parameter",
    "page_limit",    "no_document_text", "pixel_limit",   "text_limit"};

// Holds either a value or an error. The error strings are required in the JSON even on success,
// when they are empty; a missing value is what marks a failure.
template <typename T>
struct Reply {
    std::optional<T> value;
    std::string error_code;
    std::string error_message;
};

template <typename T>
json::Record<Reply<T>> describe(json::Tag<Reply<T>>) {
    return json::record("Reply", json::optional("value", &Reply<T>::value),
                        json::required("error_code", &Reply<T>::error_code),
                        json::required("error_message", &Reply<T>::error_message));
}

template <typename T>
std::string reply_text(Result<T> result) {
    if (result) return json::to_text(Reply<T>{.value = std::move(*result)});
    return json::to_text(Reply<T>{.error_code = std::string(result.error().code),
                                  .error_message = result.error().message});
}

// `reader_stopped` recognises a timeout by this very text, so both uses must share the constant.
constexpr std::string_view kOutOfTime = "PDF 内容过于复杂，读取超时";

Result<platform::RunOutput> stopped_for_time() {
    return fail("archive_limit", std::string(kOutOfTime));
}

/// The reader's run, or why it gave no answer.
Result<platform::RunOutput> run_reader(const Request& request, ByteSpan file) {
    const auto folder = platform::executable_dir();
    if (!folder) return unreadable_pdf();
    // The reader's error stream is discarded, so its reply on the output is the only explanation
    // it can give.
    auto run = platform::run({.program = *folder / kProgramName,
                              .arguments = {json::to_text(request)},
                              .errors = platform::Stream::Null,
                              .max_address_space_bytes = kMaxAddressSpace},
                             file, kRunLimits);
    // This is the elapsed time running out, reported by `run` itself; every other failure to run
    // the program counts as an unreadable file.
    if (!run && run.error().is(std::errc::timed_out)) return stopped_for_time();
    if (!run) return unreadable_pdf();
    // The reader's own limit on processor time ends it so.
    if (run->status.signal == SIGXCPU) return stopped_for_time();
    // Has to follow the test for SIGXCPU, or a file that is too complex would be reported as a
    // crashed reader and the user told to try again.
    if (run->status.signal) {
        return fail(kReaderFailed,
                    fmt::format("PDF 读取程序被信号 {} 终止，请稍后重试", *run->status.signal));
    }
    // A failure that the reader can describe has to arrive as a reply with a successful exit;
    // after any other exit the output is ignored.
    if (!run->status.success()) return unreadable_pdf();
    return std::move(*run);
}

// `T` has to match the request: `ImportedDocument` when it names no page, `ImportedPdfPage` when
// it names one. A reply of the other shape is missing required keys and does not parse.
template <typename T>
Result<T> ask_reader(const Request& request, ByteSpan file) {
    const auto run = TRY(run_reader(request, file));

    auto reply = json::read_text<Reply<T>>(as_text(run.output));
    if (!reply) return unreadable_pdf();
    if (reply->value) return std::move(*reply->value);
    // The error is given the table's own entry, which lasts as long as the program, and not the
    // reply's string, which ends with this call. A code outside the table makes the whole reply
    // count as unreadable.
    const auto* code = std::ranges::find(kErrorCodes, reply->error_code);
    if (code == std::end(kErrorCodes)) return unreadable_pdf();
    return fail(*code, std::move(reply->error_message));
}

}  // namespace

Result<ImportedDocument> import_pdf_text(ByteSpan bytes, const ResourceLimits& limits) {
    // A request without a page asks for the text of the whole document.
    return ask_reader<ImportedDocument>({limits, std::nullopt}, bytes);
}

Result<pdf_page::ImportedPdfPage> import_page(ByteSpan bytes, const PageRequest& page,
                                              const ResourceLimits& limits) {
    return ask_reader<pdf_page::ImportedPdfPage>({limits, page}, bytes);
}

bool reader_stopped(const CoreError& error) {
    // The code alone does not settle it, as `pdf_out_of_memory` also reports `archive_limit`; the
    // message tells the two apart.
    return error.code == kReaderFailed ||
           (error.code == "archive_limit" && error.message == kOutOfTime);
}

Result<Request> read_request(std::string_view argument) {
    return json::read_text<Request>(argument);
}

// An overload for each kind of result, since `reply_text` is a template that stays private to this
// source.
std::string write_reply(Result<ImportedDocument> result) {
    return reply_text(std::move(result));
}

std::string write_reply(Result<pdf_page::ImportedPdfPage> result) {
    return reply_text(std::move(result));
}

}  // namespace talvine::document::pdf
