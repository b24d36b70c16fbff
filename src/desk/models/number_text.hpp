#pragma once

#include <QString>

#include <optional>

namespace talvine::desk {

/// Reads a number as a user may type it: blanks around it, a sign, "0x" before a hexadecimal
/// integer, an exponent. Anything else, and anything infinite, is no number.
std::optional<double> readNumber(const QString& text);

/// The shortest decimal text without an exponent: "12", "0.05".
QString decimalText(double value);

/// As `decimalText`, but always with a decimal point: "12.0".
QString realText(double value);

/// Rounded to a whole number, then a per cent sign: "85%".
QString percentText(double percent);

}  // namespace talvine::desk
