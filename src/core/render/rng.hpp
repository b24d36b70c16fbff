#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace talvine::render {

/// The seeded generator behind every random decision of a render: ChaCha with 8 rounds.
///
/// Stored fine edits are tied to what it yields, so neither the sequence nor the number of words
/// that a draw consumes may ever change.
class Rng {
public:
    /// Generators of one seed and different streams are independent of each other.
    explicit Rng(std::uint64_t seed, std::uint64_t stream = 0);

    std::uint32_t next_u32() {
        if (position_ == block_.size()) refill();
        return block_[position_++];
    }

    /// Two words, the low half first.
    std::uint64_t next_u64();

    /// Uniform in [0, 1), from the top 24 bits of one word.
    float next_unit() { return static_cast<float>(next_u32() >> 8) * 0x1p-24F; }

    /// Uniform in [0, 1), from the top 23 bits of one word.
    float next_unit_23() { return static_cast<float>(next_u32() >> 9) * 0x1p-23F; }

    /// Uniform in [0, bound), bound above 0. One word, and a second in the rare case that the
    /// first leaves the result open.
    std::uint32_t next_below(std::uint32_t bound);

private:
    using Block = std::array<std::uint32_t, 16>;

    void refill();

    Block input_{};
    Block block_{};
    std::size_t position_ = block_.size();
};

/// A normal variate of mean 0. A `sigma` of 0 consumes nothing, so that switching one variation
/// off leaves the draws of the others as they were.
float normal_sample(Rng& rng, float sigma);

}  // namespace talvine::render
