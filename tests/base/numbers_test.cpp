/*
 * Checks number conversion at its edges: casts, rounding and arithmetic that clamp instead of
 * wrapping, and the parsing and printing of decimal text. Inputs sit at or just beyond a type's
 * range, or are NaN or infinite, where plain C++ conversions would be undefined or wrap.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "base/number_text.hpp"
#include "base/numeric.hpp"

namespace talvine {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST(Numeric, CastsSaturateAndTurnNanIntoZero) {
    EXPECT_EQ(saturate_cast<int>(kNan), 0);
    // 2147483648 is one above the largest int. In-range fractions are cut toward zero, so -1.9
    // gives -1.
    EXPECT_EQ(saturate_cast<int>(2147483648.0f), INT32_MAX);
    EXPECT_EQ(saturate_cast<int>(-1.9f), -1);
    EXPECT_EQ(saturate_cast<std::uint8_t>(-0.5f), 0);
    EXPECT_EQ(saturate_cast<std::uint64_t>(kInfinity), UINT64_MAX);
    EXPECT_EQ(saturate_cast<std::uint32_t>(std::int64_t{-1}), 0u);
    EXPECT_EQ(saturate_cast<std::int8_t>(300u), 127);
}

TEST(Numeric, RoundingAgreesWithTheStandardLibrary) {
    // 0.49999997 is the float just below 0.5, and 8388609 is odd with no room for a fraction.
    // Adding 0.5 and truncating would get both wrong.
    for (float value : {0.49999997f, 0.5f, -0.5f, 2.5f, -2.5f, 254.5f, 255.5f, 8388609.0f, 3e9f,
                        -3e9f, kInfinity, -kInfinity, kNan}) {
        EXPECT_EQ(round_to<int>(value), saturate_cast<int>(std::round(value))) << value;
        EXPECT_EQ(round_to<std::uint8_t>(value), saturate_cast<std::uint8_t>(std::round(value)));
    }
}

TEST(Numeric, ExtremesIgnoreNanOnEitherSide) {
    EXPECT_EQ(min_of(kNan, 1), 1);
    EXPECT_EQ(min_of(1.0f, kNan), 1);
    EXPECT_EQ(max_of(kNan, 1), 1);
    EXPECT_EQ(max_of(1.0f, kNan), 1);
}

TEST(Numeric, OverflowSaturatesInItsDirection) {
    EXPECT_EQ(saturating_add(INT32_MIN, -1), INT32_MIN);
    EXPECT_EQ(saturating_add(UINT64_MAX, 1), UINT64_MAX);
    EXPECT_EQ(saturating_sub(1u, 2), 0u);
    EXPECT_EQ(saturating_sub(INT32_MAX, -1), INT32_MAX);
    EXPECT_EQ(saturating_mul(-65536, 65536), INT32_MIN);
    EXPECT_EQ(saturating_mul(-65536, -65536), INT32_MAX);
}

TEST(NumberText, OnlyWholeDecimalTextsParse) {
    for (std::string_view text : {"", " 1", "1 ", "0x10", "+-1", "+", "1,5", "nan(1)"}) {
        EXPECT_FALSE(parse_integer<int>(text)) << text;
        EXPECT_FALSE(parse_double(text)) << text;
    }
    EXPECT_EQ(parse_integer<unsigned>("+7"), 7u);
    EXPECT_FALSE(parse_integer<unsigned>("-1"));
    EXPECT_FALSE(parse_integer<std::uint8_t>("300"));
    EXPECT_EQ(parse_float("+.5e1"), 5.0f);
    // Reals beyond the range become infinity or zero, whereas an integer out of range, such as 300
    // for eight bits, fails.
    EXPECT_EQ(parse_float("-1e60"), -kInfinity);
    EXPECT_EQ(parse_double("1e-999"), 0.0);
}

TEST(NumberText, PrintsTheShortestDigitsOfEachWidth) {
    EXPECT_EQ(format_shortest(56.1f), "56.1");
    // Widening 56.1f keeps the float's rounding error, which a double has digits enough to show.
    EXPECT_EQ(format_shortest(double{56.1f}), "56.099998474121094");
    EXPECT_EQ(format_shortest(12.0), "12");
    EXPECT_EQ(format_shortest(1e-7), "0.0000001");
}

}  // namespace
}  // namespace talvine
