#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.hpp"

namespace talvine {

/// Unpredictable bytes, fit for tokens. Rendering never uses these: it draws from its seed.
Bytes secure_random_bytes(std::size_t count);

struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    /// A version 4 UUID.
    static Uuid random();
    /// Reads 32 hexadecimal digits, or the hyphenated form: bare, in braces or after "urn:uuid:".
    static std::optional<Uuid> parse(std::string_view text);

    /// The lower-case 8-4-4-4-12 form.
    std::string hyphenated() const;
    /// 32 lower-case hexadecimal digits.
    std::string simple() const;

    bool operator==(const Uuid&) const = default;
};

}  // namespace talvine
