#include "engine/http/request_parser.hpp"

#include <gmock/gmock.h>

#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <string>
#include <vector>

#include "core/document/fixtures.hpp"
#include "engine/http/context.hpp"

namespace talvine::engine::http {
namespace {

namespace wire = boost::beast::http;

/// The room that a body is read into at a time: small, so that bodies fill it again and again.
constexpr std::size_t kRoomBytes = 7;

/// All that a connection takes from a parser, in one line to compare.
struct Outcome {
    std::string head;
    std::string body;
    std::string error;
    bool is_done = false;
    bool keep_alive = false;
    bool expects_continue = false;
    unsigned version = 0;

    std::string text() const {
        return head + "|body=" + body + "|error=" + error + "|done=" + std::to_string(is_done) +
               "|keep_alive=" + std::to_string(keep_alive) +
               "|continue=" + std::to_string(expects_continue) +
               "|version=" + std::to_string(version);
    }
};

/// Feeds `bytes` to `parser` as a connection does: the head, then the body a room at a time.
/// `head_of` is called once the head is done, for what the request holds of it; `room_of` gives
/// the body's room.
template <typename Parser, typename HeadOf, typename RoomOf>
Outcome parse(Parser& parser, std::string_view bytes, HeadOf head_of, RoomOf room_of) {
    parser.header_limit(kMaxHeadBytes);
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    Outcome outcome;
    boost::beast::error_code error;
    while (!parser.is_header_done()) {
        const std::size_t used = parser.put(boost::asio::buffer(bytes.data(), bytes.size()), error);
        bytes.remove_prefix(used);
        if (error) break;
    }
    if (!parser.is_header_done()) {
        outcome.error = error.message();
        return outcome;
    }
    outcome.head = head_of();
    std::array<char, kRoomBytes> room{};
    while (!parser.is_done()) {
        auto& into = room_of();
        into.data = room.data();
        into.size = room.size();
        const std::size_t used = parser.put(boost::asio::buffer(bytes.data(), bytes.size()), error);
        bytes.remove_prefix(used);
        outcome.body.append(room.data(), room.size() - into.size);
        if (error == wire::error::need_buffer) continue;
        if (error) break;
        if (used == 0) break;
    }
    outcome.error = error.message();
    outcome.is_done = parser.is_done();
    outcome.keep_alive = parser.keep_alive();
    return outcome;
}

/// What the library's own parser of a request and its buffered body gave: the head copied out
/// of the parser's fields once it was read.
Outcome parse_with_library(std::string_view bytes) {
    wire::request_parser<wire::buffer_body> parser;
    bool expects_continue = false;
    Outcome outcome = parse(
        parser, bytes,
        [&] {
            expects_continue =
                equals_ignoring_ascii_case(parser.get()[wire::field::expect], "100-continue");
            std::string head(parser.get().method_string());
            head += " " + std::string(parser.get().target());
            for (const auto& field : parser.get()) {
                head += "|" + std::string(field.name_string()) + ":" + std::string(field.value());
            }
            return head;
        },
        [&]() -> auto& { return parser.get().body(); });
    outcome.expects_continue = expects_continue;
    if (parser.is_header_done()) outcome.version = parser.get().version();
    return outcome;
}

/// The same from the request that `RequestParser` wrote, as a handler sees it after the body.
Outcome parse_into(Request& request, std::string_view bytes, std::string_view target) {
    RequestParser parser(request);
    Outcome outcome = parse(
        parser, bytes, [] { return std::string(); }, [&]() -> auto& { return parser.room(); });
    if (parser.is_header_done()) {
        outcome.head = request.method + " " + std::string(target);
        for (const auto& [name, value] : request.headers) {
            outcome.head += "|" + name + ":" + value;
        }
    }
    outcome.expects_continue = parser.expects_continue();
    if (parser.is_header_done()) outcome.version = parser.version();
    return outcome;
}

std::string target_of(std::string_view bytes) {
    const std::size_t start = bytes.find(' ') + 1;
    return std::string(bytes.substr(start, bytes.find(' ', start) - start));
}

/// Whatever a client sends, the connection learns from it what the library's parser told it, and
/// the request's fields are its head's alone, whichever request the request held before.
TEST(RequestParser, ReadsWhatTheLibrarysParserRead) {
    const std::string heads[] = {
        "GET /api/health HTTP/1.1\r\nHost: a\r\n\r\n",
        "GET / HTTP/1.1\r\n\r\n",
        "HEAD /api/tasks/7 HTTP/1.1\r\nHost: a\r\n\r\n",
        "PURGE /x HTTP/1.1\r\n\r\n",
        "GET http://example.com:8/api/health?x=1 HTTP/1.1\r\n\r\n",
        "GET / HTTP/1.0\r\n\r\n",
        "GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n",
        "GET / HTTP/1.1\r\nConnection: Keep-Alive, close\r\n\r\n",
        "GET / HTTP/1.1\r\nconnection: upgrade\r\nUpgrade: websocket\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
        "GET / HTTP/1.1\r\nX-A: 1\r\nx-a: 2\r\nX-Empty:\r\nX-Blank:  \t\r\nX-Pad: \t v \t\r\n\r\n",
        "GET / HTTP/1.1\r\nX-Fold: one\r\n  two\r\n\tthree\r\n\r\n",
        "GET / HTTP/1.1\r\n" + test::repeated("X-Many: many\r\n", 500) + "\r\n",
        "POST /api/tasks HTTP/1.1\r\nContent-Length: 20\r\n\r\nwidth=400&height=300",
        "POST /api/tasks HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
        "POST /api/tasks HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nabcdef",
        "POST /api/tasks HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n",
        "POST /api/tasks HTTP/1.1\r\nContent-Length: 9\r\n\r\nabc",
        "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
        "5;name=value\r\nhello\r\n0a\r\n, chunked!\r\n0\r\n\r\n",
        "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
        "3\r\nabc\r\n0\r\nX-Trailer: late\r\nExpect: 100-continue\r\n\r\n",
        "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n",
        "POST /x HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\nContent-Length: 3\r\n\r\nabc",
        "POST /x HTTP/1.1\r\nExpect: 100-Continue\r\nContent-Length: 3\r\n\r\nabc",
        "POST /x HTTP/1.1\r\nHost: a\r\nEXPECT: 100-continue\r\nExpect: nothing\r\n\r\n",
        "POST /x HTTP/1.1\r\nExpect: nothing\r\nExpect: 100-continue\r\n\r\n",
        "GET / HTTP/1.1\r\nX-Big: " + std::string(kMaxHeadBytes, 'b') + "\r\n\r\n",
        "GET / HTTP/1.1\r\n" + test::repeated("X-Long: " + std::string(100, 'l') + "\r\n", 700) +
            "\r\n",
        "GET / HTTP/2.0\r\n\r\n",
        "GET  / HTTP/1.1\r\n\r\n",
        "GET / HTTP/1.1\nHost: a\n\n",
        "GET / HTTP/1.1\r\nBad Name: 1\r\n\r\n",
        "GET / HTTP/1.1\r\nX-Ctl: a\x01z\r\n\r\n",
        "\r\nGET / HTTP/1.1\r\n\r\n",
    };
    // One request's strings after another's, longer and shorter.
    Request request;
    for (const std::string& bytes : heads) {
        SCOPED_TRACE(bytes.substr(0, 120));
        EXPECT_EQ(parse_into(request, bytes, target_of(bytes)).text(),
                  parse_with_library(bytes).text());
    }
    for (const std::string& bytes : heads) {
        SCOPED_TRACE(bytes.substr(0, 120));
        Request fresh;
        EXPECT_EQ(parse_into(fresh, bytes, target_of(bytes)).text(),
                  parse_with_library(bytes).text());
    }
}

/// A request's path is its target's, without the query, the fragment or a URL's scheme and host.
TEST(RequestParser, TakesThePathOfAnyTarget) {
    const std::pair<std::string_view, std::string_view> paths[] = {
        {"/api/tasks/7", "/api/tasks/7"},
        {"/api/tasks?x=/y#z", "/api/tasks"},
        {"/api/tasks#a?b", "/api/tasks"},
        {"/a?", "/a"},
        {"*", "*"},
        {"http://host:80/api/health?x", "/api/health"},
        {"https://host", "/"},
        {"https://host?x=/a", "/"},
        {"http://host/a://b", "/a://b"},
        {"host:8080", "host:8080"},
    };
    for (const auto& [target, path] : paths) {
        Request request;
        RequestParser parser(request);
        const std::string bytes = "OPTIONS " + std::string(target) + " HTTP/1.1\r\n\r\n";
        boost::beast::error_code error;
        parser.put(boost::asio::buffer(bytes), error);
        EXPECT_FALSE(error) << target;
        EXPECT_EQ(request.path, path) << target;
    }
}

}  // namespace
}  // namespace talvine::engine::http
