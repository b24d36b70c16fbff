#pragma once

#include <compare>
#include <cstdint>

namespace talvine::render::glyph {

/// How one occurrence of a hand-drawn shape differs from the next. It selects among drawings,
/// bends them, steers a rule's gesture and sets the pen's pressure.
struct Variant {
    /// Which of the four forms of the shape: 0..3.
    std::uint8_t index = 0;
    /// -7..7.
    std::int8_t dx = 0;
    std::int8_t dy = 0;

    bool odd() const { return index % 2 == 1; }
    /// The offsets in -1..1.
    float tx() const { return static_cast<float>(dx) / 7; }
    float ty() const { return static_cast<float>(dy) / 7; }

    auto operator<=>(const Variant&) const = default;
};

/// The variant of the shape `key` at an `occurrence` (see `GlyphContext::occurrence`). The index
/// depends on seed and key alone, as a writer keeps to one form of a sign; the offsets are odd
/// and change from one occurrence to the next.
Variant keyed_variant(std::uint64_t seed, char32_t key, std::uint64_t occurrence);

/// An index 0..3 that changes as `counter` advances, for signs that are written now one way, now
/// another.
std::uint8_t cycling_index(std::uint64_t seed, std::uint64_t counter);

}  // namespace talvine::render::glyph
