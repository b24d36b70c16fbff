#pragma once

// Arithmetic that stays defined for every input, including NaN and values from outside.

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

namespace talvine {

/// Truncates towards zero, saturating at the ends of `To`; NaN gives 0.
template <std::integral To, std::floating_point From>
constexpr To saturate_cast(From value) {
    using Range = std::numeric_limits<To>;
    if (value != value) return 0;
    if (value <= static_cast<From>(Range::min())) return Range::min();
    if (value >= static_cast<From>(Range::max())) return Range::max();
    return static_cast<To>(value);
}

/// The nearest value of `To`.
template <std::integral To, std::integral From>
constexpr To saturate_cast(From value) {
    using Range = std::numeric_limits<To>;
    if (std::cmp_less(value, Range::min())) return Range::min();
    if (std::cmp_greater(value, Range::max())) return Range::max();
    return static_cast<To>(value);
}

/// Rounds halves away from zero, then saturates.
template <std::integral To, std::floating_point From>
constexpr To round_to(From value) {
    // The fraction left by truncation is exact, so this equals std::round without its library call.
    using Range = std::numeric_limits<To>;
    const To whole = saturate_cast<To>(value);
    const From fraction = value - static_cast<From>(whole);
    if (fraction >= From(0.5) && whole != Range::max()) return whole + 1;
    if (fraction <= From(-0.5) && whole != Range::min()) return whole - 1;
    return whole;
}

template <std::integral To, std::floating_point From>
To floor_to(From value) {
    return saturate_cast<To>(std::floor(value));
}

template <std::integral To, std::floating_point From>
To ceil_to(From value) {
    return saturate_cast<To>(std::ceil(value));
}

/// The smaller value, ignoring a NaN.
template <std::floating_point T>
constexpr T min_of(T a, std::type_identity_t<T> b) {
    return b < a || a != a ? b : a;
}

/// The larger value, ignoring a NaN.
template <std::floating_point T>
constexpr T max_of(T a, std::type_identity_t<T> b) {
    return b > a || a != a ? b : a;
}

/// Like `std::clamp`, but defined when `low > high`, where `high` wins. NaN stays NaN.
template <typename T>
constexpr T clamp_to(T value, std::type_identity_t<T> low, std::type_identity_t<T> high) {
    if (value < low) value = low;
    return value > high ? high : value;
}

template <std::integral T>
constexpr std::optional<T> checked_add(T a, std::type_identity_t<T> b) {
    T sum{};
    if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
    return sum;
}

template <std::integral T>
constexpr std::optional<T> checked_mul(T a, std::type_identity_t<T> b) {
    T product{};
    if (__builtin_mul_overflow(a, b, &product)) return std::nullopt;
    return product;
}

template <std::integral T>
constexpr T saturating_add(T a, std::type_identity_t<T> b) {
    using Range = std::numeric_limits<T>;
    return checked_add(a, b).value_or(b > 0 ? Range::max() : Range::min());
}

template <std::integral T>
constexpr T saturating_sub(T a, std::type_identity_t<T> b) {
    using Range = std::numeric_limits<T>;
    T difference{};
    if (__builtin_sub_overflow(a, b, &difference)) return b > 0 ? Range::min() : Range::max();
    return difference;
}

template <std::integral T>
constexpr T saturating_mul(T a, std::type_identity_t<T> b) {
    using Range = std::numeric_limits<T>;
    return checked_mul(a, b).value_or((a > 0) == (b > 0) ? Range::max() : Range::min());
}

/// `a / b` rounded up.
template <std::unsigned_integral T>
constexpr T div_ceil(T a, std::type_identity_t<T> b) {
    return a / b + (a % b != 0);
}

}  // namespace talvine
