/*
 * Computes SHA-256 through an OpenSSL digest context that each object owns. The constructor starts
 * the hash, `update` feeds it and `finish` ends it; the free functions chain these on a temporary.
 */
#include "base/sha256.hpp"

#include <openssl/evp.h>

#include <stdexcept>

#include "base/base64.hpp"

namespace talvine {

Sha256::Sha256() : context_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    // When this throws, the member is already built, so its deleter still frees the context.
    if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is unavailable");
    }
}

Sha256& Sha256::update(ByteSpan bytes) {
    EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size());
    return *this;
}

Sha256Digest Sha256::finish() {
    Sha256Digest digest{};
    EVP_DigestFinal_ex(context_.get(), digest.data(), nullptr);
    return digest;
}

std::string Sha256::finish_hex() {
    return hex_encode(finish());
}

Sha256Digest sha256(ByteSpan bytes) {
    return Sha256().update(bytes).finish();
}

std::string sha256_hex(ByteSpan bytes) {
    return hex_encode(sha256(bytes));
}

std::string sha256_hex(std::string_view text) {
    return sha256_hex(as_bytes(text));
}

}  // namespace talvine
