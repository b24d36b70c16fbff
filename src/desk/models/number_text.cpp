#include "desk/models/number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "base/number_text.hpp"
#include "base/numeric.hpp"

namespace talvine::desk {
namespace {

std::optional<double> readHexadecimal(std::string_view text) {
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    if (!text.starts_with("0x")) return std::nullopt;
    std::uint64_t magnitude = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data() + 2, last, magnitude, 16);
    if (error != std::errc{} || end != last) return std::nullopt;
    const auto value = static_cast<double>(magnitude);
    return negative ? -value : value;
}

}  // namespace

std::optional<double> readNumber(const QString& text) {
    const std::string trimmed = text.trimmed().toStdString();
    if (const auto value = readHexadecimal(trimmed)) return value;
    const auto value = parse_double(trimmed);
    return value && std::isfinite(*value) ? value : std::nullopt;
}

QString decimalText(double value) {
    // "-0" would be refused where the engine expects an unsigned number.
    return QString::fromStdString(format_shortest(value == 0 ? 0.0 : value));
}

QString realText(double value) {
    const QString text = decimalText(value);
    return text.contains('.') ? text : text + ".0";
}

QString percentText(double percent) {
    return QString::number(round_to<int>(percent)) + '%';
}

}  // namespace talvine::desk
