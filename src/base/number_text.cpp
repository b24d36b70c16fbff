/*
 * Converts floating-point numbers to and from text through two templates that the `float` and
 * `double` functions share. Parsing narrows what `from_chars` accepts, then falls back to
 * `strtod_l` where it yields no value.
 */
#include "base/number_text.hpp"

#include <array>
#include <clocale>
#include <cmath>
#include <cstdlib>

namespace talvine {
namespace {

/// `from_chars` gives no value for a magnitude out of range; `strtod` says which end it left by.
double out_of_range_value(std::string_view text) {
    // Created once and kept for the whole process; plain `strtod` would take its decimal point
    // from the current locale.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(std::string(text).c_str(), nullptr, c_locale);
}

template <std::floating_point T>
std::optional<T> parse_real(std::string_view text) {
    // `from_chars` takes no plus sign, so one is dropped. "+-5" keeps its plus and fails instead
    // of reading as -5.
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    if (text.ends_with(')')) return std::nullopt;  // from_chars accepts "nan(payload)".
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Tested before the range, so "1e999x" is refused rather than read as infinity.
    if (error == std::errc::invalid_argument || end != text.data() + text.size()) {
        return std::nullopt;
    }
    if (error == std::errc::result_out_of_range) return static_cast<T>(out_of_range_value(text));
    return value;
}

template <std::floating_point T>
std::string format_real(T value) {
    if (std::isnan(value)) return "NaN";
    std::array<char, 400> buffer;  // The smallest double has 324 decimals.
    const auto written =
        std::to_chars(buffer.begin(), buffer.end(), value, std::chars_format::fixed);
    return {buffer.data(), written.ptr};
}

}  // namespace

std::optional<float> parse_float(std::string_view text) {
    return parse_real<float>(text);
}

std::optional<double> parse_double(std::string_view text) {
    return parse_real<double>(text);
}

std::string format_shortest(float value) {
    return format_real(value);
}

std::string format_shortest(double value) {
    return format_real(value);
}

}  // namespace talvine
