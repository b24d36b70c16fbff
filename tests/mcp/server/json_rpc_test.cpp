/*
 * Feeds single lines to `decode` and checks which of three results comes back: a `Request` to
 * serve, a `Malformed` with the error to send, or `Ignored` when no answer is due. Two helpers
 * build lines of an exact number of values, so that the limit can be tested on both sides. The
 * rest covers long strings, deep nesting and lines that are JSON but no request.
 */
#include "mcp/server/json_rpc.hpp"

#include <gtest/gtest.h>

#include <fmt/core.h>

#include <optional>
#include <string>
#include <vector>

namespace talvine::mcp::json_rpc {
namespace {

/// The values of the line around its payload: the line itself, `jsonrpc`, `id`, `method`,
/// `params`, `name`, `arguments` and `pad`.
constexpr std::size_t kEnvelopeValues = 8;

/// A tool call whose one argument is `payload`, its id given before the parameters or after them.
std::string call_line(std::string_view id, std::string_view payload, bool id_first = true) {
    // `payload` and `id` are inserted as raw JSON, so a string must bring its own quotes. With id
    // 7 and payload 0 the line is
    // {"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"save_section","arguments":{"pad":0}}}.
    const std::string params =
        fmt::format(R"("params":{{"name":"save_section","arguments":{{"pad":{}}}}})", payload);
    const std::string id_member = fmt::format(R"("id":{})", id);
    return fmt::format(R"({{"jsonrpc":"2.0",{},"method":"tools/call",{}}})",
                       id_first ? id_member : params, id_first ? params : id_member);
}

/// An array of `count` copies of `element`.
std::string array_of(std::string_view element, std::size_t count) {
    // Three copies of 0 give [0,0,0], and a count of zero gives [].
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) text += ',';
        text += element;
    }
    return text + "]";
}

TEST(JsonRpcDecode, ALineOfTooManyValuesIsAParseErrorUnderTheIdItNames) {
    // Scalars, empty containers and nested ones must all count. The elements alone reach the
    // limit, and the array and its envelope go beyond it.
    for (const std::string_view element : {"0", "{}", "[]", "[[0,0],{\"a\":[]}]"}) {
        const std::string payload = array_of(element, kMaxValues);
        for (const auto& [id_text, id] : {std::pair{"7", json::Value(7)}, {"\"seven\"", "seven"}}) {
            // With the id last, the limit is passed before the id is read, and the refusal must
            // still carry it.
            for (const bool id_first : {true, false}) {
                const Message message = decode({call_line(id_text, payload, id_first)});
                const auto* refused = std::get_if<Malformed>(&message);
                ASSERT_NE(refused, nullptr) << element << id_text << id_first;
                EXPECT_EQ(refused->id, id);
                EXPECT_EQ(refused->error.code, ErrorCode::ParseError);
                // The column depends on the element and on where the id stands, so the comparison
                // ends before it.
                EXPECT_TRUE(refused->error.message.starts_with(
                    fmt::format("Parse error: more than {} values at line 1 column ", kMaxValues)))
                    << refused->error.message;
            }
        }
    }
    // Nobody waits for the answer to a notification.
    const std::string notification = fmt::format(
        R"({{"jsonrpc":"2.0","method":"x","params":{{"pad":{}}}}})", array_of("0", kMaxValues));
    EXPECT_TRUE(std::holds_alternative<Ignored>(decode({notification})));
}

TEST(JsonRpcDecode, ALineUpToTheCountOfValuesOrWithLongStringsIsServed) {
    // The array is itself the value of `pad` and already counted among the eight. This many
    // elements therefore make exactly `kMaxValues`, which is served, and one more is refused.
    const std::size_t elements = kMaxValues - kEnvelopeValues;
    EXPECT_TRUE(std::holds_alternative<Request>(decode({call_line("1", array_of("0", elements))})));
    EXPECT_TRUE(
        std::holds_alternative<Malformed>(decode({call_line("1", array_of("0", elements + 1))})));

    // Images and documents come in base64, as strings nearly as long as a line may be.
    const std::string image(kMaxLineBytes - 1024, 'A');
    // However long, the string is one value. The 1024 bytes held back leave room for its quotes
    // and the envelope.
    const Message message = decode({call_line("2", '"' + image + '"')});
    const auto* request = std::get_if<Request>(&message);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->params["arguments"]["pad"], image);
}

TEST(JsonRpcDecode, ALineThatIsNoRequestIsAnsweredUnderNullUnlessItIsANotification) {
    struct Case {
        // A view owns nothing, so the lines built at run time are kept in named strings that
        // outlive the cases.
        std::string_view line;
        std::optional<ErrorCode> answer;  // Under id null; none when nobody waits for one.
    };
    // Balanced and valid, but nested too deeply to be parsed. Inside a line with a method and no
    // id it is ignored like any notification; in a line without a method it is answered as a parse
    // error.
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    const std::string deep_notification =
        R"({"jsonrpc":"2.0","method":"x","params":{"deep":)" + deep + "}}";
    const std::string deep_request = R"({"jsonrpc":"2.0","deep":)" + deep + "}";
    // Text that cannot be parsed is a ParseError, and JSON of the wrong shape, batches included,
    // an InvalidRequest. The ping cut off after its "id" key is answered, as it does not pass for
    // a notification. Blank lines, responses and notifications with unsuitable parameters get no
    // answer.
    const std::vector<Case> cases = {
        {"not JSON", ErrorCode::ParseError},
        {R"({"jsonrpc":"2.0","method":"ping","id":)", ErrorCode::ParseError},
        {deep_request, ErrorCode::ParseError},
        {"{}", ErrorCode::InvalidRequest},
        {"[]", ErrorCode::InvalidRequest},
        {R"([{"jsonrpc":"2.0","method":"ping","id":1}])", ErrorCode::InvalidRequest},
        {"5", ErrorCode::InvalidRequest},
        {R"({"jsonrpc":"1.0","method":"ping"})", ErrorCode::InvalidRequest},
        {R"({"jsonrpc":"2.0","method":"ping","id":[1]})", ErrorCode::InvalidRequest},
        {"", std::nullopt},
        {" \r", std::nullopt},
        {deep_notification, std::nullopt},
        {R"({"jsonrpc":"2.0","id":3,"result":{}})", std::nullopt},
        {R"({"jsonrpc":"2.0","method":"x","params":[1]})", std::nullopt},
    };
    for (const Case& c : cases) {
        // Cuts the line to 48 characters, so that a failure does not print 200,000 brackets.
        const std::string_view shown = c.line.substr(0, 48);
        const Message message = decode({std::string(c.line)});
        if (!c.answer) {
            EXPECT_TRUE(std::holds_alternative<Ignored>(message)) << shown;
            continue;
        }
        const auto* refused = std::get_if<Malformed>(&message);
        ASSERT_NE(refused, nullptr) << shown;
        EXPECT_TRUE(refused->id.is_null()) << shown;
        EXPECT_EQ(refused->error.code, *c.answer) << shown;
    }
}

}  // namespace
}  // namespace talvine::mcp::json_rpc
