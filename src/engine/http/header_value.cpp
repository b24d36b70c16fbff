#include "engine/http/header_value.hpp"

#include <algorithm>

#include "base/unicode.hpp"

namespace talvine::engine::http {
namespace {

/// Removes and returns what precedes the first of `stops`.
std::string_view take_until(std::string_view& rest, std::string_view stops) {
    const std::string_view taken = rest.substr(0, rest.find_first_of(stops));
    rest.remove_prefix(taken.size());
    return taken;
}

/// Removes a quoted string up to its closing quote. Browsers send the backslashes of a file name
/// unescaped, so a backslash only escapes a quote or another backslash.
std::string take_quoted(std::string_view& rest) {
    std::string value;
    for (rest.remove_prefix(1); !rest.empty() && rest.front() != '"'; rest.remove_prefix(1)) {
        if (rest.starts_with(R"(\")") || rest.starts_with(R"(\\)")) rest.remove_prefix(1);
        value.push_back(rest.front());
    }
    return value;
}

}  // namespace

HeaderValue::HeaderValue(std::string_view text)
    : kind_(to_ascii_lower(trim(take_until(text, ";")))) {
    while (!text.empty()) {
        text.remove_prefix(1);
        const std::string name = to_ascii_lower(trim(take_until(text, ";=")));
        if (!text.starts_with('=')) continue;
        text = trim_start(text.substr(1));
        if (text.starts_with('"')) {
            parameters_.try_emplace(name, take_quoted(text));
            take_until(text, ";");
        } else {
            parameters_.try_emplace(name, trim(take_until(text, ";")));
        }
    }
}

std::optional<std::string> HeaderValue::parameter(const std::string& name) const {
    const auto found = parameters_.find(name);
    if (found == parameters_.end()) return std::nullopt;
    return found->second;
}

}  // namespace talvine::engine::http
