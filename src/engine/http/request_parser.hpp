#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>

#include "base/unicode.hpp"
#include "engine/http/message.hpp"

namespace talvine::engine::http {

/// The network library's parser of a request, writing the head straight into a `Request`, over the
/// one before in the memory that it held, rather than into fields of its own that are then copied:
/// a head like the last costs no allocation. The body goes into the room that the reader gives it,
/// a piece at a time; the parser asks for more room when that is full.
class RequestParser : public boost::beast::http::basic_parser<true> {
public:
    using error_code = boost::beast::error_code;
    using string_view = boost::beast::string_view;

    /// Where the body's next bytes go: `data` moves on and `size` shrinks as they come.
    struct Room {
        void* data = nullptr;
        std::size_t size = 0;
    };

    /// `request`'s method, path and headers are written over as the head comes; its body is left.
    explicit RequestParser(Request& request) : request_(request) {}

    unsigned version() const { return version_; }
    /// Whether the first Expect field asks to be told to send the body.
    bool expects_continue() const { return expects_continue_; }
    /// What the strings of the head hold.
    std::size_t head_bytes() const { return head_bytes_; }
    Room& room() { return room_; }

private:
    void on_request_impl(boost::beast::http::verb /*method*/, string_view method,
                         string_view target, int version, error_code& ec) override {
        request_.method = std::string_view(method);
        request_.path = path_of(std::string_view(target));
        version_ = static_cast<unsigned>(version);
        head_bytes_ = request_.method.size() + request_.path.size();
        ec = {};
    }

    void on_response_impl(int /*code*/, string_view /*reason*/, int /*version*/,
                          error_code& ec) override {
        ec = {};
    }

    void on_field_impl(boost::beast::http::field name, string_view name_string, string_view value,
                       error_code& ec) override {
        ec = {};
        // The fields of a chunked body's trailer come after the request was screened and handed
        // on: they are no part of it.
        if (is_header_done()) return;
        if (name == boost::beast::http::field::expect && !seen_expect_) {
            seen_expect_ = true;
            expects_continue_ = equals_ignoring_ascii_case(std::string_view(value), "100-continue");
        }
        request_.headers.put(fields_++, std::string_view(name_string), std::string_view(value));
        head_bytes_ += name_string.size() + value.size();
    }

    void on_header_impl(error_code& ec) override {
        request_.headers.keep_first(fields_);
        ec = {};
    }

    void on_body_init_impl(const boost::optional<std::uint64_t>& /*content_length*/,
                           error_code& ec) override {
        ec = {};
    }

    std::size_t on_body_impl(string_view body, error_code& ec) override { return take(body, ec); }

    void on_chunk_header_impl(std::uint64_t /*size*/, string_view /*extensions*/,
                              error_code& ec) override {
        ec = {};
    }

    std::size_t on_chunk_body_impl(std::uint64_t /*remain*/, string_view body,
                                   error_code& ec) override {
        return take(body, ec);
    }

    void on_finish_impl(error_code& ec) override { ec = {}; }

    /// Takes what the room has space for, and asks for more room when that is not all.
    std::size_t take(string_view body, error_code& ec) {
        if (room_.data == nullptr) {
            ec = boost::beast::http::error::need_buffer;
            return 0;
        }
        const std::size_t taken = std::min(body.size(), room_.size);
        if (taken > 0) std::memcpy(room_.data, body.data(), taken);
        room_.data = static_cast<char*>(room_.data) + taken;
        room_.size -= taken;
        ec = taken == body.size() ? error_code()
                                  : error_code(boost::beast::http::error::need_buffer);
        return taken;
    }

    /// The path of a target, which may also be a whole URL.
    static std::string_view path_of(std::string_view target) {
        // One pass: `find_first_of` looks for each character of the set in turn.
        const auto query =
            std::ranges::find_if(target, [](char c) { return c == '?' || c == '#'; });
        target = target.substr(0, static_cast<std::size_t>(query - target.begin()));
        const std::size_t scheme_end = target.find("://");
        if (target.starts_with('/') || scheme_end == std::string_view::npos) return target;
        const std::size_t path_start = target.find('/', scheme_end + 3);
        return path_start == std::string_view::npos ? "/" : target.substr(path_start);
    }

    Request& request_;
    Room room_;
    unsigned version_ = 0;
    std::size_t fields_ = 0;
    std::size_t head_bytes_ = 0;
    bool seen_expect_ = false;
    bool expects_continue_ = false;
};

}  // namespace talvine::engine::http
