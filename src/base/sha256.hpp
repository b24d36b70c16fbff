#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "base/bytes.hpp"

struct evp_md_ctx_st;

namespace talvine {

using Sha256Digest = std::array<std::uint8_t, 32>;

/// SHA-256 of input that arrives in pieces.
class Sha256 {
public:
    Sha256();

    Sha256& update(ByteSpan bytes);
    Sha256& update(std::string_view text) { return update(as_bytes(text)); }

    /// Ends the hash; the object takes no more input.
    Sha256Digest finish();
    /// `finish`, as 64 lower-case hexadecimal digits.
    std::string finish_hex();

private:
    std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> context_;
};

Sha256Digest sha256(ByteSpan bytes);
std::string sha256_hex(ByteSpan bytes);
std::string sha256_hex(std::string_view text);

}  // namespace talvine
