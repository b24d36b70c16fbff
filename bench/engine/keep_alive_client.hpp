/*
 * Sends blocking HTTP requests over one loopback connection and picks text values out of the JSON
 * replies. The constructor connects, each request then writes one message and reads its whole
 * reply, and a failure of either throws. The socket and buffer carry over between requests, so
 * each thread needs its own client.
 */
#pragma once

#include <fmt/format.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <string>
#include <string_view>
#include <utility>

namespace talvine::bench {

namespace asio = boost::asio;
namespace beast = boost::beast;

/// One keep-alive connection, as a browser or the application holds it.
class Client {
public:
    Client(unsigned short port, std::string token)
        : socket_(io_), host_(fmt::format("127.0.0.1:{}", port)), token_(std::move(token)) {
        socket_.connect({asio::ip::address_v4::loopback(), port});
    }

    /// The status and body of the reply.
    std::pair<unsigned, std::string> request(beast::http::verb method, const std::string& target,
                                             std::string_view form = {}) {
        // 11 means HTTP/1.1, where a connection persists by default.
        beast::http::request<beast::http::string_body> message{method, target, 11};
        message.set(beast::http::field::host, host_);
        message.set(beast::http::field::authorization, "Bearer " + token_);
        if (method == beast::http::verb::post) {
            message.set(beast::http::field::content_type, "application/x-www-form-urlencoded");
            message.body() = form;
            // Sets Content-Length from the body, so it must follow the assignment.
            message.prepare_payload();
        }
        beast::http::write(socket_, message);
        beast::http::response<beast::http::string_body> reply;
        beast::http::read(socket_, buffer_, reply);
        return {reply.result_int(), std::move(reply.body())};
    }

private:
    // Declared before the socket, which is built from it and must be destroyed first.
    asio::io_context io_;
    asio::ip::tcp::socket socket_;
    // Keeps bytes read beyond one reply for the next read.
    beast::flat_buffer buffer_;
    std::string host_;
    std::string token_;
};

/// The text value of `key` in a flat JSON object; empty when it has none.
inline std::string member(std::string_view json, std::string_view key) {
    // For `task_id` in `{"task_id":"ab"}` the marker ends at the value's opening quote, leaving
    // `ab`; a number or a space after the colon doesn't match.
    const std::string marker = fmt::format(R"("{}":")", key);
    const auto start = json.find(marker);
    if (start == std::string_view::npos) return {};
    const auto value = json.substr(start + marker.size());
    return std::string(value.substr(0, value.find('"')));
}

}  // namespace talvine::bench
