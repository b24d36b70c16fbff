/*
 * Hashes a seed, a sign's key and its occurrence into a variant, or steps through four forms by a
 * counter; nothing is stored, so equal arguments give equal results.
 */
#include "core/render/glyph/variant.hpp"

namespace talvine::render::glyph {
namespace {

/// The output function of SplitMix64.
std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
}

// The low three bits give -7, -5 and so on to 7, never 0: bits 3 gives -1.
std::int8_t odd_offset(std::uint64_t bits) {
    return static_cast<std::int8_t>(2 * static_cast<int>(bits & 7) - 7);
}

}  // namespace

Variant keyed_variant(std::uint64_t seed, char32_t key, std::uint64_t occurrence) {
    const std::uint64_t form = mix(seed ^ key);
    const std::uint64_t offsets = mix(form ^ occurrence);
    return {static_cast<std::uint8_t>(form >> 62), odd_offset(offsets), odd_offset(offsets >> 3)};
}

std::uint8_t cycling_index(std::uint64_t seed, std::uint64_t counter) {
    // 2^64 divided by the golden ratio, whose multiples spread evenly.
    constexpr std::uint64_t kGoldenStep = 0x9E3779B97F4A7C15;
    // The product wraps at 2^64, and its top two bits are the index.
    return static_cast<std::uint8_t>(kGoldenStep * (seed + counter) >> 62);
}

}  // namespace talvine::render::glyph
