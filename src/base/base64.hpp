#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.hpp"

namespace talvine {

enum class Base64 {
    Standard,         ///< "+" and "/", padded with "=".
    UrlSafe,          ///< "-" and "_", padded with "=".
    UrlSafeUnpadded,  ///< "-" and "_", without padding.
};

std::string base64_encode(ByteSpan bytes, Base64 form = Base64::Standard);

/// Accepts only what `base64_encode` writes: no white space, exact padding, no stray final bits.
std::optional<Bytes> base64_decode(std::string_view text, Base64 form = Base64::Standard);

/// Two lower-case hexadecimal digits a byte.
std::string hex_encode(ByteSpan bytes);

}  // namespace talvine
