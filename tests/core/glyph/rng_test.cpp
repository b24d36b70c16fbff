/*
 * Pins the random number generator to fixed sequences and checks that the normal and bounded draws
 * built on it are distributed as they should be. The seeds are constant, so a test gives the same
 * result on every run.
 */
#include "core/render/rng.hpp"

#include <array>
#include <cmath>

#include <gtest/gtest.h>

namespace talvine::render {
namespace {

// Stored fine edits depend on these sequences: a failure here is never mended by new numbers.
TEST(Rng, WordsArePinnedForSeedAndStream) {
    struct Case {
        std::uint64_t seed;
        std::uint64_t stream;
        std::uint32_t first_word;
        std::uint32_t first_word_of_second_block;
    };
    for (const Case c : {Case{0, 0, 0xa79a3b6c, 0x7e88e660}, Case{42, 0, 0x395d5ba1, 0xa0ce0c00},
                         Case{42, 0x700000001, 0x1ff013cc, 0x453c0a08}}) {
        Rng rng(c.seed, c.stream);
        EXPECT_EQ(rng.next_u32(), c.first_word);
        // A block is 16 words: one was read above and 15 are skipped, so the next word opens the
        // second block.
        for (int skipped = 0; skipped < 15; ++skipped)
            rng.next_u32();
        EXPECT_EQ(rng.next_u32(), c.first_word_of_second_block);
    }
}

TEST(Rng, NormalSamplesArePinnedAndZeroSigmaConsumesNothing) {
    Rng rng(42);
    // Had this call used up a word, the pinned samples below would no longer match.
    EXPECT_EQ(normal_sample(rng, 0), 0);
    for (const float expected : {0.47798124F, 1.3340706F, -0.21086669F, 0.47634691F}) {
        EXPECT_FLOAT_EQ(normal_sample(rng, 2), 2 * expected);
    }
}

TEST(Rng, NormalSamplesFollowTheBellCurveIntoItsTails) {
    constexpr int kSamples = 400'000;
    constexpr std::array kCuts{-3.7, -2.0, -0.5, 0.0, 1.0, 3.7};
    std::array<int, kCuts.size()> below{};
    Rng rng(1);
    for (int i = 0; i < kSamples; ++i) {
        const float x = normal_sample(rng, 1);
        for (std::size_t k = 0; k < kCuts.size(); ++k)
            below[k] += x < kCuts[k];
    }
    for (std::size_t k = 0; k < kCuts.size(); ++k) {
        const double p = std::erfc(-kCuts[k] / std::sqrt(2.0)) / 2;
        // The allowance is four standard deviations of a binomial count: about 1265 around 200000
        // at 0.0, and about 26 around 43 at -3.7.
        EXPECT_NEAR(below[k], p * kSamples, 4 * std::sqrt(kSamples * p * (1 - p))) << kCuts[k];
    }
}

TEST(Rng, BoundedDrawsHaveNoModuloBias) {
    // One word alone would give the multiples of 3 half of all draws.
    constexpr std::uint32_t kBound = 3U << 30;
    Rng rng(2);
    int multiples = 0;
    for (int i = 0; i < 9000; ++i) {
        // Scaling one word w to w × 3 / 4 would send both 4k and 4k + 1 to 3k, giving about 4500
        // multiples in place of 3000.
        const std::uint32_t value = rng.next_below(kBound);
        ASSERT_LT(value, kBound);
        multiples += value % 3 == 0;
    }
    EXPECT_NEAR(multiples, 3000, 200);
}

}  // namespace
}  // namespace talvine::render
