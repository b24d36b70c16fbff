#include "engine/http/wire_head.hpp"

#include <gmock/gmock.h>

#include <functional>
#include <vector>

namespace talvine::engine::http {
namespace {

/// However an answer is framed, its head has the bytes that the network library gives it.
TEST(WireHead, IsTheLibrarysForEveryAnswerAndFraming) {
    const auto with = [](Response response, const std::vector<Headers::Field>& fields) {
        for (const auto& [name, value] : fields)
            response.headers.add(name, value);
        return response;
    };
    // An empty JSON answer with `fields` added to its own.
    const auto json_with = [&](std::vector<Headers::Field> fields) {
        return std::function<Response()>(
            [&with, fields] { return with(json_response("{}"), fields); });
    };
    const auto cross_origin = [&](Response response) {
        return with(std::move(response), {{"x-content-type-options", "nosniff"},
                                          {"access-control-allow-origin", "http://127.0.0.1:5006"},
                                          {"vary", "Origin"},
                                          {"access-control-allow-credentials", "true"}});
    };
    const std::pair<std::string_view, std::function<Response()>> answers[] = {
        {"a refusal",
         [&] {
             return with(json_response(R"({"status":"queue_full"})", Status::Unavailable),
                         {{"x-content-type-options", "nosniff"}});
         }},
        {"an answer to another origin", [&] { return cross_origin(json_response("{}")); }},
        {"a challenge",
         [&] {
             return with(json_response("{}", Status::Unauthorized),
                         {{"www-authenticate", R"(Basic realm="Handwriting")"}});
         }},
        {"no fields and no body", [] { return Response{Status::NotFound}; }},
        {"a wrong method", [] { return method_not_allowed("GET, POST"); }},
        {"no content", [&] { return cross_origin(Response{Status::NoContent}); }},
        {"a file", [] { return Response{.body = FileBody{}}; }},
        {"fields in any case", json_with({{"Content-Type", "text/plain"}, {"X-Odd", "1"}})},
        // The library keeps the fields of one name together, and drops the blanks around a value.
        {"a name twice, apart", json_with({{"vary", "Origin"}, {"x-a", "1"}, {"Vary", "Accept"}})},
        {"a value between blanks", json_with({{"x-a", " 1\t"}})},
        // Fields that the framing decides: the library sets them its own way.
        {"a length of its own", json_with({{"Content-Length", "5"}})},
        {"chunks of its own", json_with({{"transfer-encoding", "chunked"}})},
        {"a close of its own", json_with({{"Connection", "close"}})},
        {"a kept-alive connection of its own", json_with({{"connection", "keep-alive"}})},
    };
    const std::pair<std::string_view, Framing> framings[] = {
        {"kept alive", {.keep_alive = true}},
        {"closed", {.keep_alive = false}},
        {"for HEAD", {.keep_alive = true, .head_only = true}},
        {"over HTTP/1.0", {.version = 10}},
        {"kept alive over HTTP/1.0", {.version = 10, .keep_alive = true}},
    };
    for (const auto& [answer, make] : answers) {
        for (const auto& [framing_name, framing] : framings) {
            const Response response = make();
            EXPECT_EQ(wire_head(response, framing), library_wire_head(response, framing))
                << answer << ", " << framing_name;
        }
    }
    // An answer framed once is sent so only where its framing is the one it was made for; else it
    // is framed afresh, as any other answer.
    for (const auto& [answer, make] : answers) {
        if (!std::holds_alternative<std::string>(make().body)) continue;
        const FixedAnswer fixed(make());
        for (const auto& [framing_name, framing] : framings) {
            const Response response = make();
            const std::string expected =
                library_wire_head(response, framing) + std::get<std::string>(response.body);
            const auto wire = fixed.wire(framing);
            const Response copy = fixed.copy();
            EXPECT_EQ(wire.has_value(),
                      framing.keep_alive && framing.version == kHttp11 && !framing.head_only)
                << answer << ", " << framing_name;
            EXPECT_EQ(wire.value_or(wire_head(copy, framing) + std::get<std::string>(copy.body)),
                      expected)
                << answer << ", " << framing_name;
        }
    }
}

}  // namespace
}  // namespace talvine::engine::http
