#include "engine/http/wire_head.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>

#include "base/unicode.hpp"

namespace talvine::engine::http {
namespace {

namespace wire = boost::beast::http;

using Head = wire::response<wire::empty_body>;

Head head_of(const Response& response, const Framing& framing) {
    Head head(static_cast<wire::status>(response.status), framing.version);
    for (const auto& [name, value] : response.headers) {
        head.insert(name, value);
    }
    head.keep_alive(framing.keep_alive);
    if (const auto* text = std::get_if<std::string>(&response.body)) {
        if (response.status != Status::NoContent) head.content_length(text->size());
    } else {
        head.chunked(framing.version == kHttp11);
    }
    return head;
}

/// A head's status line, in a string with room for `fields` bytes of fields and the blank line.
std::string status_line(unsigned version, unsigned code, std::string_view reason,
                        std::size_t fields) {
    std::string framed;
    framed.reserve(reason.size() + 17 + fields);
    framed += "HTTP/";
    framed += static_cast<char>('0' + version / 10);
    framed += '.';
    framed += static_cast<char>('0' + version % 10);
    framed += ' ';
    framed += static_cast<char>('0' + code / 100);
    framed += static_cast<char>('0' + code / 10 % 10);
    framed += static_cast<char>('0' + code % 10);
    framed += ' ';
    framed += reason;
    framed += "\r\n";
    return framed;
}

void add_field(std::string& framed, std::string_view name, std::string_view value) {
    framed += name;
    framed += ": ";
    framed += value;
    framed += "\r\n";
}

/// The head as the library would frame it, in one piece: sent as the many small buffers of its
/// fields, it costs more to gather, in the library and in the kernel, than the answer it carries.
std::string as_wire_head(const Head& head) {
    const std::string_view reason =
        head.reason().empty() ? wire::obsolete_reason(head.result()) : head.reason();
    std::size_t size = 0;
    for (const auto& field : head) {
        size += field.name_string().size() + field.value().size() + 4;
    }
    std::string framed = status_line(head.version(), head.result_int(), reason, size);
    for (const auto& field : head) {
        add_field(framed, field.name_string(), field.value());
    }
    framed += "\r\n";
    return framed;
}

/// Whether the library would frame a text answer's head from its fields as they stand, with the
/// length after them: kept alive over HTTP/1.1, with no field that the framing itself decides. The
/// library also moves a field next to an earlier one of the same name, and drops the blanks around
/// a value; an answer whose fields it would change so is left to it.
bool frames_as_it_stands(const Response& response, const Framing& framing) {
    if (framing.version != kHttp11 || !framing.keep_alive || response.status == Status::NoContent ||
        !std::holds_alternative<std::string>(response.body)) {
        return false;
    }
    const auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
    for (auto field = response.headers.begin(); field != response.headers.end(); ++field) {
        const auto& [name, value] = *field;
        const auto named = [&](const Headers::Field& other) {
            return equals_ignoring_ascii_case(other.first, name);
        };
        if (equals_ignoring_ascii_case(name, "connection") ||
            equals_ignoring_ascii_case(name, "content-length") ||
            equals_ignoring_ascii_case(name, "transfer-encoding") ||
            (!value.empty() && (is_blank(value.front()) || is_blank(value.back()))) ||
            std::any_of(response.headers.begin(), field, named)) {
            return false;
        }
    }
    return true;
}

/// The same bytes as `as_wire_head(head_of(response, framing))`, for an answer that
/// `frames_as_it_stands`, without the library's fields: the short answers that most requests get
/// cost no allocation for each of their fields.
std::string plain_wire_head(const Response& response) {
    std::array<char, 24> digits{};
    const char* const end = std::to_chars(digits.data(), digits.data() + digits.size(),
                                          std::get<std::string>(response.body).size())
                                .ptr;
    const std::string_view length(digits.data(), end);
    std::size_t size = std::string_view("Content-Length").size() + length.size() + 4;
    for (const auto& [name, value] : response.headers) {
        size += name.size() + value.size() + 4;
    }
    const auto code = static_cast<unsigned>(response.status);
    std::string framed =
        status_line(kHttp11, code, wire::obsolete_reason(static_cast<wire::status>(code)), size);
    for (const auto& [name, value] : response.headers) {
        add_field(framed, name, value);
    }
    add_field(framed, "Content-Length", length);
    framed += "\r\n";
    return framed;
}

}  // namespace

std::string library_wire_head(const Response& response, const Framing& framing) {
    return as_wire_head(head_of(response, framing));
}

std::string wire_head(const Response& response, const Framing& framing) {
    return frames_as_it_stands(response, framing) ? plain_wire_head(response)
                                                  : library_wire_head(response, framing);
}

FixedAnswer::FixedAnswer(Response response)
    : response_(std::move(response)), kept_alive_(wire_head(response_, {.keep_alive = true})) {
    kept_alive_ += std::get<std::string>(response_.body);
}

std::optional<std::string_view> FixedAnswer::wire(const Framing& framing) const {
    if (framing.version != kHttp11 || !framing.keep_alive || framing.head_only) return std::nullopt;
    return kept_alive_;
}

Response FixedAnswer::copy() const {
    return {response_.status, response_.headers, std::get<std::string>(response_.body)};
}

}  // namespace talvine::engine::http
