/*
 * Looks up and edits header fields, builds simple responses and recognises a WebSocket handshake.
 * Lookups scan the vector in order and return views into its strings, so a view holds only until
 * the fields are next changed. The handshake check reads headers through `text`, to which a value
 * with other bytes counts as absent.
 */
#include "engine/http/message.hpp"

#include <algorithm>

#include "base/strings.hpp"
#include "base/unicode.hpp"

namespace talvine::engine::http {
namespace {

/// The lengths first: most fields that a lookup passes over have names of another length.
auto is_named(std::string_view name) {
    return [name](const Headers::Field& field) {
        return field.first.size() == name.size() && equals_ignoring_ascii_case(field.first, name);
    };
}

/// Whether a header's comma-separated value holds `token`.
bool lists_token(const Headers& headers, std::string_view name, std::string_view token) {
    // `keep-alive, Upgrade` splits at the comma, and the trimmed second piece matches `upgrade`.
    // An absent header is read as empty and matches neither token asked for here.
    return std::ranges::any_of(split(headers.text(name).value_or(""), ","), [&](auto listed) {
        return equals_ignoring_ascii_case(trim(listed), token);
    });
}

}  // namespace

std::optional<std::string_view> Headers::raw(std::string_view name) const {
    const auto field = std::ranges::find_if(fields_, is_named(name));
    if (field == fields_.end()) return std::nullopt;
    return field->second;
}

std::optional<std::string_view> Headers::text(std::string_view name) const {
    const auto is_text = [](char c) { return c == '\t' || (c >= ' ' && c <= '~'); };
    const auto value = raw(name);
    // One byte outside the set hides the whole value, while an empty value passes and is returned
    // as empty, not as absent.
    return value && std::ranges::all_of(*value, is_text) ? value : std::nullopt;
}

void Headers::add(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
}

void Headers::put(std::size_t index, std::string_view name, std::string_view value) {
    // An index beyond the next one reaches `at`, which throws.
    if (index == fields_.size()) {
        fields_.emplace_back(name, value);
        return;
    }
    Field& field = fields_.at(index);
    field.first = name;
    field.second = value;
}

void Headers::keep_first(std::size_t count) {
    // After a head of five fields, one of three overwrites the first three, and this drops the
    // stale two. A larger count would append empty fields.
    fields_.resize(count);
}

void Headers::set(std::string name, std::string value) {
    // Erasing comes first because the predicate views `name`, which the next line moves from.
    std::erase_if(fields_, is_named(name));
    add(std::move(name), std::move(value));
}

std::optional<std::string> Body::failure() const {
    switch (end) {
        case End::Complete: return std::nullopt;
        case End::OverLimit: return "Failed to read the request body: length limit exceeded";
        case End::Broken: return "Failed to read the request body: it is cut off or malformed";
        case End::Busy: return "The request body was not read: too many are being received";
    }
    return std::nullopt;
}

Response content_response(std::string_view content_type, std::string body, Status status) {
    return {status, {{"content-type", std::string(content_type)}}, std::move(body)};
}

Response json_response(std::string json, Status status) {
    return content_response("application/json", std::move(json), status);
}

Response rejection(Status status, std::string reason) {
    return content_response("text/plain; charset=utf-8", std::move(reason), status);
}

Response method_not_allowed(std::string allowed_methods) {
    return {Status::MethodNotAllowed, {{"allow", std::move(allowed_methods)}}};
}

bool is_websocket_upgrade(const Request& request) {
    const Headers& headers = request.headers;
    // The method is compared with regard to case, the listed tokens without. An absent version
    // equals no string, so it fails the comparison.
    return request.method == "GET" && lists_token(headers, "connection", "upgrade") &&
           lists_token(headers, "upgrade", "websocket") &&
           headers.text("sec-websocket-version") == "13" && headers.text("sec-websocket-key");
}

}  // namespace talvine::engine::http
