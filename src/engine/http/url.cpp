#include "engine/http/url.hpp"

#include <arpa/inet.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

#include "base/strings.hpp"
#include "base/unicode.hpp"

namespace talvine::engine::http {
namespace {

using Parsed = Result<std::string, std::string>;

constexpr std::string_view kForbiddenInHost = "#%/:<>?@[\\]^|";
constexpr std::uint16_t kHttpPort = 80;
constexpr std::uint16_t kHttpsPort = 443;

auto invalid(std::string reason) {
    return fail(std::move(reason));
}

/// Reads a text that is nothing but digits of that base.
template <typename T>
std::optional<T> parse_digits(std::string_view text, int base) {
    // For unsigned types from_chars() takes no sign, and it skips no "0x". Empty text and overflow
    // fail too, so 65536 is no port.
    T value{};
    const auto [end, error] = std::from_chars(text.begin(), text.end(), value, base);
    if (error != std::errc{} || end != text.end()) return std::nullopt;
    return value;
}

/// One part of an IPv4 address, which may be written in hexadecimal or octal.
std::optional<std::uint32_t> parse_ipv4_part(std::string_view text) {
    if (const auto hex = strip_prefix(text, "0x")) {
        return hex->empty() ? 0 : parse_digits<std::uint32_t>(*hex, 16);
    }
    return parse_digits<std::uint32_t>(text, text.starts_with('0') ? 8 : 10);
}

/// The last part fills all the bytes that the others leave: "127.1" is 127.0.0.1.
Parsed serialise_ipv4(const std::vector<std::string_view>& parts) {
    constexpr std::size_t kAddressBytes = 4;
    if (parts.size() > kAddressBytes) return invalid("invalid IPv4 address");
    std::uint64_t address = 0;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        const std::size_t bits = 8 * (index + 1 == parts.size() ? kAddressBytes - index : 1);
        const auto part = parse_ipv4_part(parts[index]);
        if (!part || std::uint64_t{*part} >> bits != 0) return invalid("invalid IPv4 address");
        address = address << bits | *part;
    }
    return fmt::format("{}.{}.{}.{}", address >> 24, address >> 16 & 0xff, address >> 8 & 0xff,
                       address & 0xff);
}

/// Unlike `inet_ntop`, a URL never writes the last two groups as a dotted IPv4 address.
Parsed serialise_ipv6(std::string_view text) {
    std::array<std::uint16_t, 8> groups{};
    if (inet_pton(AF_INET6, std::string(text).c_str(), groups.data()) != 1) {
        return invalid("invalid IPv6 address");
    }
    std::ranges::transform(groups, groups.begin(),
                           [](std::uint16_t group) { return ntohs(group); });
    // Tries the longest run first and takes its leftmost place: 1:0:0:2:0:0:0:3 becomes
    // [1:0:0:2::3]. A single zero group is written out, and eight of them give [::].
    for (int run = std::ssize(groups); run >= 2; --run) {
        if (const auto zeros = std::ranges::search_n(groups, run, 0)) {
            return fmt::format("[{:x}::{:x}]", fmt::join(groups.begin(), zeros.begin(), ":"),
                               fmt::join(zeros.end(), groups.end(), ":"));
        }
    }
    return fmt::format("[{:x}]", fmt::join(groups, ":"));
}

Parsed serialise_host(std::string_view written) {
    if (written.starts_with('[') && written.ends_with(']')) {
        return serialise_ipv6(written.substr(1, written.size() - 2));
    }
    // Decoding comes before the check, so an escaped delimiter such as "%2f" is refused as the
    // character it stands for.
    std::string host = to_ascii_lower(percent_decode(written));
    if (host.empty()) return invalid("empty host");
    const auto is_allowed = [](char c) {
        return c > ' ' && c <= '~' && !is_one_of(c, kForbiddenInHost);
    };
    if (!std::ranges::all_of(host, is_allowed)) return invalid("invalid domain character");

    auto labels = split(host, ".");
    // A final dot does not matter in telling numbers from names, so "127.0.0.1." is an address,
    // but a domain name keeps its dot in the result.
    if (labels.size() > 1 && labels.back().empty()) labels.pop_back();
    const std::string_view last = labels.back();
    const bool ends_in_number =
        !last.empty() && (std::ranges::all_of(last, is_ascii_digit) || parse_ipv4_part(last));
    return ends_in_number ? serialise_ipv4(labels) : Parsed(host);
}

/// The host and, unless it is the default, the port, of what follows "http:".
Parsed serialise_authority(std::string_view rest, std::uint16_t default_port) {
    rest.remove_prefix(std::min(rest.find_first_not_of("/\\"), rest.size()));
    std::string_view authority = rest.substr(0, rest.find_first_of("/\\?#"));
    // Without an "@", npos + 1 is 0 and nothing is removed. Cutting here, before the search for
    // the port, keeps a colon in a password from being taken for the port's.
    authority.remove_prefix(authority.rfind('@') + 1);

    // Colons inside brackets belong to the address. If the "]" is lacking, the search starts at
    // npos and finds nothing, and serialise_host() then refuses the "[".
    const std::size_t colon =
        authority.find(':', authority.starts_with('[') ? authority.find(']') : 0);
    std::string host = TRY(serialise_host(authority.substr(0, colon)));
    if (colon == std::string_view::npos || colon + 1 == authority.size()) return host;
    const auto port = parse_digits<std::uint16_t>(authority.substr(colon + 1), 10);
    if (!port) return invalid("invalid port number");
    return *port == default_port ? host : fmt::format("{}:{}", host, *port);
}

bool is_scheme(std::string_view text) {
    return !text.empty() && is_ascii_letter(text.front()) && std::ranges::all_of(text, [](char c) {
        return is_ascii_alphanumeric(c) || c == '+' || c == '-' || c == '.';
    });
}

}  // namespace

std::string percent_decode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        // Decoded bytes are not read again: "%2541" gives "%41".
        const auto escaped = text[index] == '%' && index + 2 < text.size()
                                 ? parse_digits<std::uint8_t>(text.substr(index + 1, 2), 16)
                                 : std::nullopt;
        decoded.push_back(escaped ? static_cast<char>(*escaped) : text[index]);
        if (escaped) index += 2;
    }
    return decoded;
}

Parsed origin_of(std::string_view url) {
    std::string text(trim(url));
    std::erase_if(text, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
    const auto parts = split_once(text, ":");
    if (!parts || !is_scheme(parts->first)) return invalid("relative URL without a base");

    const std::string scheme = to_ascii_lower(parts->first);
    if (scheme != "http" && scheme != "https") return "null";
    const std::string authority =
        TRY(serialise_authority(parts->second, scheme == "http" ? kHttpPort : kHttpsPort));
    return scheme + "://" + authority;
}

}  // namespace talvine::engine::http
