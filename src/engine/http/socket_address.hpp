#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talvine::engine::http {

struct SocketAddress {
    /// Dotted IPv4, or IPv6 in its short form without brackets.
    std::string ip;
    std::uint16_t port = 0;

    /// Reads "1.2.3.4:5" or "[::1]:5". Host names are not addresses.
    static std::optional<SocketAddress> parse(std::string_view text);

    /// 127.0.0.0/8 or ::1; not IPv4 mapped into IPv6.
    bool is_loopback() const { return ip.starts_with("127.") || ip == "::1"; }
    std::string to_string() const;
};

}  // namespace talvine::engine::http
