/*
 * Turns "address:port" text into a SocketAddress and back, storing the IP in the one spelling that
 * inet_ntop() gives, which is_loopback() depends on when it compares text.
 */
#include "engine/http/socket_address.hpp"

#include <arpa/inet.h>

#include <array>

#include "base/number_text.hpp"
#include "base/strings.hpp"

namespace talvine::engine::http {

std::optional<SocketAddress> SocketAddress::parse(std::string_view text) {
    // The last colon is the one before the port, as IPv6 has colons of its own. An IPv6 host needs
    // its brackets: "::1:5" is tried as IPv4 and refused.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || contains(text, "+")) return std::nullopt;
    const auto port = parse_integer<std::uint16_t>(text.substr(colon + 1));
    const std::string_view host = text.substr(0, colon);

    const bool bracketed = host.starts_with('[') && host.ends_with(']');
    const int family = bracketed ? AF_INET6 : AF_INET;
    const std::string written(bracketed ? host.substr(1, host.size() - 2) : host);
    in6_addr address{};
    if (!port || inet_pton(family, written.c_str(), &address) != 1) return std::nullopt;

    std::array<char, INET6_ADDRSTRLEN> canonical{};
    return SocketAddress{inet_ntop(family, &address, canonical.data(), canonical.size()), *port};
}

std::string SocketAddress::to_string() const {
    return (contains(ip, ":") ? "[" + ip + "]" : ip) + ":" + std::to_string(port);
}

}  // namespace talvine::engine::http
