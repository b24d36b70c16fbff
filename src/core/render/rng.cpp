/*
 * Turns a 64-bit seed and a stream number into a reproducible run of random words, and shapes
 * those words into bounded integers and normal variates. The constructor lays out the 16-word
 * ChaCha input once; refill scrambles a copy of it into a block of output and advances the
 * counter, and next_u32 hands that block out word by word. The normal sampler draws through
 * next_u64 by rejection, so the number of words it takes varies.
 */
#include "core/render/rng.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace talvine::render {
namespace {

/// "expand 32-byte k".
constexpr std::array<std::uint32_t, 4> kChaChaConstants{0x61707865, 0x3320646e, 0x79622d32,
                                                        0x6b206574};
constexpr std::size_t kKeyWord = 4;
constexpr std::size_t kCounterWord = 12;
constexpr std::size_t kStreamWord = 14;
constexpr int kDoubleRounds = 4;

/// One step of PCG32 (XSH RR), which spreads the 64-bit seed over the 256-bit key.
std::uint32_t pcg32(std::uint64_t& state) {
    state = state * 6364136223846793005ULL + 11634580027462260723ULL;
    const auto shifted = static_cast<std::uint32_t>((state >> 45) ^ (state >> 27));
    return std::rotr(shifted, static_cast<int>(state >> 59));
}

inline void quarter_round(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d) {
    a += b;
    d = std::rotl(d ^ a, 16);
    c += d;
    b = std::rotl(b ^ c, 12);
    a += b;
    d = std::rotl(d ^ a, 8);
    c += d;
    b = std::rotl(b ^ c, 7);
}

double density(double x) {
    return std::exp(-x * x / 2);
}

/// Marsaglia and Tsang's cover of the normal density by 256 layers of equal area.
struct Ziggurat {
    static constexpr std::size_t kLayers = 256;
    static constexpr double kTailStart = 3.6541528853610088;
    static constexpr double kLayerArea = 0.00492867323399;

    std::array<double, kLayers + 1> edge{};
    std::array<double, kLayers + 1> height{};

    Ziggurat() {
        // The base layer holds the tail too, so its width is that of a rectangle of the same area
        // at the tail's height, not a point on the curve.
        edge[0] = kLayerArea / density(kTailStart);
        edge[1] = kTailStart;
        for (std::size_t i = 2; i < kLayers; ++i) {
            // Solves edge[i - 1] * (density(edge[i]) - density(edge[i - 1])) = kLayerArea for
            // edge[i]. The loop leaves edge[kLayers] at 0, the peak, where the height becomes 1.
            edge[i] = std::sqrt(-2 * std::log(kLayerArea / edge[i - 1] + density(edge[i - 1])));
        }
        std::ranges::transform(edge, height.begin(), density);
    }
};

/// Uniform in (0, 1), so that its logarithm is finite.
double open_unit(Rng& rng) {
    return (static_cast<double>(rng.next_u64() >> 12) + 0.5) * 0x1p-52;
}

double normal_tail(Rng& rng) {
    for (;;) {
        const double x = std::log(open_unit(rng)) / Ziggurat::kTailStart;
        const double y = std::log(open_unit(rng));
        if (-2 * y >= x * x) return Ziggurat::kTailStart - x;
    }
}

double standard_normal(Rng& rng) {
    static const Ziggurat table;
    for (;;) {
        const std::uint64_t bits = rng.next_u64();
        const std::size_t layer = bits % Ziggurat::kLayers;
        // The layer comes from the low 8 bits and u from the top 52, so the two share none. u lies
        // in [-1, 1).
        const double u = static_cast<double>(bits >> 12) * 0x1p-51 - 1;
        const double x = u * table.edge[layer];
        // Inside the next layer's edge the point is under the curve at any height, so no second
        // draw is needed.
        if (std::abs(x) < table.edge[layer + 1]) return x;
        if (layer == 0) return std::copysign(normal_tail(rng), u);

        const double level = static_cast<double>(rng.next_u64() >> 11) * 0x1p-53;
        const double upper = table.height[layer + 1];
        if (upper + (table.height[layer] - upper) * level < density(x)) return x;
    }
}

}  // namespace

Rng::Rng(std::uint64_t seed, std::uint64_t stream) {
    std::ranges::copy(kChaChaConstants, input_.begin());
    for (std::size_t word = kKeyWord; word < kCounterWord; ++word) {
        input_[word] = pcg32(seed);
    }
    input_[kStreamWord] = static_cast<std::uint32_t>(stream);
    input_[kStreamWord + 1] = static_cast<std::uint32_t>(stream >> 32);
}

std::uint64_t Rng::next_u64() {
    const std::uint64_t low = next_u32();
    const std::uint64_t high = next_u32();
    return high << 32 | low;
}

std::uint32_t Rng::next_below(std::uint32_t bound) {
    const std::uint64_t product = std::uint64_t{next_u32()} * bound;
    const auto whole = static_cast<std::uint32_t>(product >> 32);
    const std::uint64_t fraction = static_cast<std::uint32_t>(product);
    // A second word can add at most bound - 1 to the fraction, so up to here no carry is possible.
    // With bound 10 and the word 0x80000000 the product is 5 * 2^32, so whole is 5 and fraction 0.
    if (fraction + bound <= std::uint64_t{1} << 32) return whole;

    // Further digits of the random fraction could still carry into the result.
    const std::uint64_t more = std::uint64_t{next_u32()} * bound >> 32;
    // The carry cannot reach bound: a whole of bound - 1 comes with a fraction of at most 2^32 -
    // bound, which has already returned above.
    return fraction + more > std::numeric_limits<std::uint32_t>::max() ? whole + 1 : whole;
}

void Rng::refill() {
    Block x = input_;
    for (int round = 0; round < kDoubleRounds; ++round) {
        quarter_round(x[0], x[4], x[8], x[12]);
        quarter_round(x[1], x[5], x[9], x[13]);
        quarter_round(x[2], x[6], x[10], x[14]);
        quarter_round(x[3], x[7], x[11], x[15]);
        quarter_round(x[0], x[5], x[10], x[15]);
        quarter_round(x[1], x[6], x[11], x[12]);
        quarter_round(x[2], x[7], x[8], x[13]);
        quarter_round(x[3], x[4], x[9], x[14]);
    }
    for (std::size_t word = 0; word < x.size(); ++word) {
        block_[word] = x[word] + input_[word];
    }
    // The counter is 64 bits in two words; without the carry the blocks would repeat after 2^32
    // refills.
    if (++input_[kCounterWord] == 0) ++input_[kCounterWord + 1];
    position_ = 0;
}

float normal_sample(Rng& rng, float sigma) {
    if (sigma == 0) return 0;
    return sigma * static_cast<float>(standard_normal(rng));
}

}  // namespace talvine::render
