#pragma once

// Numbers to and from text, independent of the locale.

#include <charconv>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>

namespace talvine {

/// Reads a whole text as a decimal integer with an optional sign; no blanks, and no "-" for an
/// unsigned type.
template <std::integral T>
std::optional<T> parse_integer(std::string_view text) {
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

/// Reads a whole text as a decimal number with an optional sign and exponent, or as "inf",
/// "infinity" or "nan" in any case. A magnitude out of range becomes infinity or zero.
std::optional<float> parse_float(std::string_view text);
std::optional<double> parse_double(std::string_view text);

/// The fewest digits that read back as the same value, without an exponent: "0.1", "12", "NaN",
/// "inf".
std::string format_shortest(float value);
std::string format_shortest(double value);

}  // namespace talvine
