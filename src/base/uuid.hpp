#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talvine {

struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    /// The version 4 UUID of sixteen random bytes: `platform::random_uuid` draws them.
    static Uuid version_4(const std::array<std::uint8_t, 16>& random);
    /// Reads 32 hexadecimal digits, or the hyphenated form: bare, in braces or after "urn:uuid:".
    static std::optional<Uuid> parse(std::string_view text);

    /// The lower-case 8-4-4-4-12 form.
    std::string hyphenated() const;
    /// 32 lower-case hexadecimal digits.
    std::string simple() const;

    bool operator==(const Uuid&) const = default;
};

}  // namespace talvine
