/*
 * Runs one client connection of the Model Context Protocol: lines read from the input become
 * messages, and replies and progress notes go out through one writer. `serve` feeds each line to
 * `Session::receive`, which decodes it and passes requests to `dispatch_request`. That settles the
 * protocol version first, then answers at once or hands a tool call to `calls_`, whose answer
 * comes later through a callback. A failed result travels back up to `receive`, which turns it
 * into the error reply. Requests other than `initialize`, `server/discover` and a non-stateless
 * `ping` need a handshake or a version named in a request.
 */
#include "mcp/server/session.hpp"

#include <array>

#include "base/overloaded.hpp"
#include "base/strings.hpp"
#include "mcp/error.hpp"
#include "mcp/server/json_rpc.hpp"
#include "mcp/server/running_calls.hpp"
#include "mcp/server/server_info.hpp"

namespace talvine::mcp {
namespace {

using json_rpc::ErrorCode;
using json_rpc::Request;
// `T` is what a method produces on success; the error is already in JSON-RPC form, so `receive`
// can send it unchanged.
template <class T = json::Value>
using RpcResult = Result<T, json_rpc::Error>;

/// From this version on a request may name its own version, and needs no handshake.
constexpr std::string_view kStatelessVersion = "2026-07-28";
/// Oldest first. They are dates, and compare as text.
constexpr std::array<std::string_view, 5> kVersions{"2024-11-05", "2025-03-26", "2025-06-18",
                                                    "2025-11-25", kStatelessVersion};
// Both keys are looked up inside the `_meta` object of a request's params, not in the params
// themselves.
constexpr std::string_view kVersionKey = "io.modelcontextprotocol/protocolVersion";
constexpr std::string_view kCapabilitiesKey = "io.modelcontextprotocol/clientCapabilities";

constexpr const char* kRsiDisabled =
    "实验 RSI 未启用；如确实需要，请在启动 Talvine MCP 时设置 TALVINE_MCP_RSI=1。";

// The return type converts to any `RpcResult`, so the same helper ends methods that return
// nothing, a string or a JSON value.
tl::unexpected<json_rpc::Error> invalid_params(std::string message) {
    return fail(json_rpc::Error{ErrorCode::InvalidParams, std::move(message)});
}

// The result refers into the request, so use it before the params are changed. Callers read null
// as "not given".
const json::Value& metadata(const Request& request, std::string_view key) {
    return json::member(json::member(request.params, "_meta"), key);
}

/// The version that a request names in its own metadata, if it does.
RpcResult<std::optional<std::string>> named_version(const Request& request) {
    const json::Value& named = metadata(request, kVersionKey);
    if (named.is_null()) return std::nullopt;
    // A version that is not a string becomes empty text, which is not in the list, so it is
    // refused like an unknown one.
    const std::string_view version = json::as_string(named).value_or("");
    if (!is_one_of(version, kVersions)) return invalid_params("Unsupported protocol version");
    // The capabilities are required only from the stateless version on: "2025-11-25" passes
    // without them, while "2026-07-28" needs an object, which may be empty.
    if (version >= kStatelessVersion && !metadata(request, kCapabilitiesKey).is_object()) {
        return invalid_params("Missing request metadata: " + std::string(kCapabilitiesKey));
    }
    return std::string(version);
}

/// One connection. Everything but the tools' own work happens on the thread that reads it.
class Session {
public:
    Session(McpServer& server, const ToolRegistry& tools, platform::File output)
        : server_(server), tools_(tools), writer_(std::move(output)), calls_(server) {}

    // Each request gets one reply: `dispatch_request` either succeeds, having answered or arranged
    // the answer, or returns an error that is sent here. Answering and then returning an error
    // would reply twice.
    void receive(const json_rpc::Line& line) {
        std::visit(Overloaded{
                       [&](Request&& request) {
                           const RpcResult<void> taken = dispatch_request(request);
                           if (!taken) writer_.respond(request.id, fail(taken.error()));
                       },
                       [&](json_rpc::Notification&& notification) {
                           // A notification has no id to reply to, so other methods are dropped
                           // without an error.
                           if (notification.method != "notifications/cancelled") return;
                           calls_.cancel(json::member(notification.params, "requestId"));
                       },
                       [&](json_rpc::Malformed&& bad) { writer_.respond(bad.id, fail(bad.error)); },
                       [](json_rpc::Ignored&&) {},
                   },
                   json_rpc::decode(line));
    }

    [[nodiscard]] bool is_serving() const { return serving_; }

private:
    /// Answers a request, now or later, unless it returns the error to answer it with.
    RpcResult<void> dispatch_request(Request& request) {
        const std::string& method = request.method;
        // This comes before the method is looked at, so a bad version fails any request, even
        // `ping` or `initialize`.
        const std::optional<std::string> named = TRY(named_version(request));
        // A version named by the request wins over the negotiated one. With neither, the text is
        // empty, sorts before every date, and the request is not stateless.
        const bool stateless = named.value_or(negotiated_version_) >= kStatelessVersion;
        // Naming a supported version stands in for the handshake, and the connection stays in
        // service for later requests.
        serving_ = serving_ || named;

        // Handled ahead of the `serving_` check, since this is the request that sets it. The reply
        // never carries `resultType`, even when the stateless version is agreed.
        if (method == "initialize") {
            return respond(request.id, TRY(initialize(request)), /*stateless=*/false);
        }
        if (method == "server/discover") return respond(request.id, discover(), stateless);
        // A stateless `ping` falls through to the end and gets MethodNotFound; the `serving_`
        // check cannot stop it, because a stateless request implies that `serving_` is set.
        if (method == "ping" && !stateless) {
            return respond(request.id, json::Value::object(), stateless);
        }
        if (!serving_) {
            return fail(json_rpc::Error{ErrorCode::InvalidRequest, "Send initialize first"});
        }
        if (method == "tools/list") return respond(request.id, list_tools(stateless), stateless);
        if (method == "tools/call") return call_tool(request, stateless);
        return fail(json_rpc::Error{ErrorCode::MethodNotFound, method});
    }

    // Returns success so that callers can end with it. `result` must be a JSON object, because a
    // stateless reply adds a key to it.
    RpcResult<void> respond(const json::Value& id, json::Value result, bool stateless) {
        if (stateless) result["resultType"] = "complete";
        writer_.respond(id, std::move(result));
        return {};
    }

    RpcResult<> initialize(const Request& request) {
        const auto wanted = json::as_string(json::member(request.params, "protocolVersion"));
        if (!wanted) return invalid_params("protocolVersion must be a string");
        // An unknown version is no error: a client asking for "2023-01-01" is offered the last
        // entry, "2026-07-28". Later requests that name no version are then treated as stateless.
        // Keep the newest version last in `kVersions`.
        negotiated_version_ = is_one_of(*wanted, kVersions) ? *wanted : kVersions.back();
        serving_ = true;
        json::Value result = server_info(server_);
        result["protocolVersion"] = negotiated_version_;
        return result;
    }

    // Changes no state: asking what is supported neither agrees on a version nor counts as a
    // handshake.
    [[nodiscard]] json::Value discover() const {
        json::Value result = server_info(server_);
        result["supportedVersions"] = kVersions;
        return result;
    }

    [[nodiscard]] json::Value list_tools(bool stateless) const {
        json::Value result{{"tools", json::Value::array()}};
        for (const auto& [name, tool] : tools_)
            result["tools"].push_back(tool.definition);
        if (stateless) result.update({{"ttlMs", 0}, {"cacheScope", "public"}});
        return result;
    }

    // Checks the shape of the params, then RSI mode, then the tool's name. Malformed params and
    // unknown tools give protocol errors; a refused RSI call gives a tool result that holds an
    // error.
    RpcResult<void> call_tool(Request& request, bool stateless) {
        const auto name = json::as_string(json::member(request.params, "name"));
        if (!name) return invalid_params("name must be a string");
        // The name was found, so the params are an object and can be indexed. The arguments are
        // moved out, leaving the request without them; missing or null ones become {}, while a
        // list or a string is refused.
        json::Value arguments = std::move(request.params["arguments"]);
        if (arguments.is_null()) arguments = json::Value::object();
        if (!arguments.is_object()) return invalid_params("arguments must be an object");

        // Runs after this method has returned when the call goes to a worker, so it keeps its own
        // copy of the id and of `stateless`. It also holds `this`, so no call may outlive the
        // session.
        const auto answer = [this, id = request.id, stateless](ToolResult result) {
            (void)respond(id, to_wire(std::move(result)), stateless);
        };
        if (!server_.rsi_mode && uses_improvement_tasks(*name, arguments)) {
            answer(error_result(refuse(kRsiDisabled).value()));
            return {};
        }
        const auto tool = tools_.find(*name);
        if (tool == tools_.end()) return invalid_params("tool not found");
        // From here the reply is owed by `answer`. The success returned below only tells `receive`
        // not to send one itself.
        calls_.start(
            {request.id, tool->second, std::move(arguments), progress_sink(request), answer});
        return {};
    }

    ToolCall::ProgressSink progress_sink(const Request& request) {
        const json::Value& token = metadata(request, "progressToken");
        // Without a usable token the sink is empty, and `ToolCall::report_progress` then sends
        // nothing.
        if (!token.is_string() && !token.is_number()) return {};
        // The token is copied because the request is gone by the time a running tool reports
        // progress.
        return
            [this, token = json::Value(token)](std::uint64_t progress, const std::string& message) {
                writer_.notify(
                    "notifications/progress",
                    {{"progressToken", token}, {"progress", progress}, {"message", message}});
            };
    }

    // The server and the tools are borrowed, and must outlive the session and its running calls.
    McpServer& server_;
    const ToolRegistry& tools_;
    // Empty until `initialize` succeeds. A version named by a single request is not stored here.
    std::string negotiated_version_;
    // Set by `initialize` or by a request that names a supported version, and never cleared.
    bool serving_ = false;
    json_rpc::Writer writer_;
    /// Last: the calls still running at the end answer through the writer.
    RunningCalls calls_;
};

}  // namespace

Result<> serve(McpServer& server, const ToolRegistry& tools, platform::File input,
               platform::File output) {
    // The session is destroyed on return, after the input has ended, and calls still running then
    // are finished before its writer goes away.
    Session session(server, tools, std::move(output));
    json_rpc::LineReader reader(std::move(input));
    while (const auto line = reader.next())
        session.receive(*line);
    // A client that sent only a plain `ping` or `server/discover` also ends here, since neither
    // sets `serving_`.
    if (!session.is_serving()) return refuse("The connection closed before the initialize request");
    return {};
}

// A failure to start the server or to open either stream returns before a single line is read.
Result<> serve_stdio() {
    const auto server = TRY(start_server());
    platform::File input = TRY(platform::File::standard_input());
    platform::File output = TRY(platform::File::standard_output());
    // What `tool_router` returns lives until this statement ends, and so for as long as `serve`
    // uses it. `server` is a local that outlives the call too.
    return serve(*server, tool_router(server->rsi_mode), std::move(input), std::move(output));
}

}  // namespace talvine::mcp
