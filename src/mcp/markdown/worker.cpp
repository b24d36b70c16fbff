/*
 * Runs the script once and turns what it posts into a `WorkerReply` or an error.
 * `spawn_markdown_worker` starts a thread, on which `run_worker` creates an engine, lets
 * `eval_worker` load and call the script, and parses the JSON that comes back. The order in
 * `eval_worker` matters: the host function and the shim come before the script, which may use them
 * while it loads, and the message is sent last. One deadline binds both the engine and the host
 * function.
 */
#include "mcp/markdown/worker.hpp"

#include <cstdio>

#include "base/json/record.hpp"
#include "base/utf.hpp"
#include "mcp/error.hpp"
#include "mcp/markdown/script_engine.hpp"
#include "mcp/markdown/text_service.hpp"
#include "platform/environment.hpp"
#include "platform/thread.hpp"

namespace talvine::mcp::markdown {
namespace {

// 128 << 20 is 134,217,728 bytes, or 128 MiB.
constexpr std::size_t kHeapBytes = 128 << 20;
// Well below the thread's 8 MiB, which also has to carry the C++ frames of the engine and the host
// function. Deep recursion in the script thus meets the engine's limit first.
constexpr std::size_t kScriptStackBytes = 2 << 20;
constexpr std::size_t kThreadStackBytes = 8 << 20;

/// Makes the script believe that it runs as a web worker.
constexpr std::string_view kShim =
    "globalThis.self = globalThis; globalThis.postMessage = m => { globalThis.reply = m; };";

// The fields are spread last, so one named `text` or `tableMode` would replace the value before
// it. The reply must be posted before `onmessage` returns, because it is read in the very next
// statement.
constexpr std::string_view kSendMessage = R"(
                    onmessage({data: {text: markdownSource, tableMode: 'latex', ...JSON.parse(fieldsJson)}});
                    JSON.stringify(reply)
                )";

/// The JSON text of the script's reply.
Result<std::string> eval_worker(ScriptEngine& engine, const WorkerRequest& request,
                                std::chrono::steady_clock::time_point deadline) {
    // The deadline is captured by value, since the engine keeps the function after this call has
    // returned.
    TRY(engine.set_host_function("talvinePrepareText",
                                 [deadline](std::string_view text, std::string_view options) {
                                     return answer_message(text, options, deadline);
                                 }));
    TRY(engine.evaluate(kShim));
    TRY(engine.evaluate(request.script));
    // Passed as a value and not pasted into the code, so quotes and line breaks in the Markdown
    // need no escaping.
    TRY(engine.set_global("markdownSource", request.source));
    TRY(engine.set_global("fieldsJson", json::dump(request.fields)));
    return engine.evaluate_to_string(kSendMessage);
}

void trace(std::string_view source, const WorkerReply& reply) {
    // Only the exact value "1" turns tracing on. A catalog reply prepares no text and is not
    // traced.
    if (platform::env("TALVINE_TRACE_TEXT") != "1" || reply.catalog) return;
    const json::Value event{{"event", "text_preparation"},
                            {"source", source},
                            {"prepared", json::to_value(reply.result)},
                            {"error", json::to_value(reply.message)}};
    // One call, so that lines of different threads do not interleave.
    const std::string line = json::dump(event) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

Result<WorkerReply> run_worker(const WorkerRequest& request) {
    // Taken before the engine is created, so setting up and loading the script use up the same
    // time limit.
    const auto deadline = std::chrono::steady_clock::now() + request.time_limit;
    const auto engine = TRY(ScriptEngine::create({kHeapBytes, kScriptStackBytes, deadline}));
    const Result<std::string> text = eval_worker(*engine, request, deadline);
    if (!text) return refuse("Markdown worker failed", text.error());

    Result<WorkerReply> reply = json::read_text<WorkerReply>(*text);
    if (!reply) return refuse("Read Markdown worker reply", reply.error());
    // Traced before the refusal is acted on, so that refused texts are logged as well.
    trace(request.source, *reply);
    // A reply that gets past this point has no `message`.
    if (reply->message) return refuse(*reply->message);
    return reply;
}

}  // namespace

// Used in both directions: the host function writes its answer with it, and `run_worker` reads the
// script's reply with it. Members that it does not list are ignored, so the script may post more.
json::Record<WorkerReply> describe(json::Tag<WorkerReply>) {
    return json::record(
               "WorkerReply", json::optional("result", &WorkerReply::result),
               json::optional("message", &WorkerReply::message),
               json::optional("catalog", &WorkerReply::catalog),
               json::optional("packages", &WorkerReply::packages),
               json::defaulted("warnings", &WorkerReply::warnings),
               json::defaulted("warning_count", &WorkerReply::warning_count),
               json::defaulted("saved_packages_validated", &WorkerReply::saved_packages_validated))
        .skipping_unknown_keys();
}

Result<std::string> require_utf8(std::string content) {
    // One bad byte refuses the whole content; nothing is replaced or dropped.
    if (!is_valid_utf8(content)) return refuse("stream did not contain valid UTF-8");
    return content;
}

Result<WorkerReply> spawn_markdown_worker(const WorkerRequest& request) {
    Result<WorkerReply> reply;
    // The body writes to the local `reply` by reference, so the call has to wait for the thread to
    // end.
    TRY(platform::run_on_thread("markdown-worker", kThreadStackBytes, [&] {
        try {
            reply = run_worker(request);
        } catch (...) {
            // An exception is turned into a refusal on the thread where it arises, and the waiting
            // caller reads it as any other failure.
            reply = refuse("Markdown worker thread panicked");
        }
    }));
    return reply;
}

}  // namespace talvine::mcp::markdown
