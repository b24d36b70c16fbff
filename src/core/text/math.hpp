#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/text/inline_parser.hpp"
#include "core/text/item.hpp"

/// The inline parser's rules for fractions and radicals.
namespace talvine::text::math {

struct Parsed {
    TextItem item;
    std::size_t end;  ///< Where the parse continues.
};

/// What a fraction's numerator or denominator is made of when it is not in parentheses.
bool is_operand_char(char32_t c);

/// `a/b`, `(a+b)/(c+d)`, `1/f(x)`.
std::optional<Parsed> parse_fraction(const Line& line, std::size_t at);

/// "½" and its kin.
std::optional<TextItem> vulgar_fraction(char32_t c);

/// `√x`, `∛8`, `ⁿ√(x+1)`, `\sqrt[3]{x}`.
std::optional<Parsed> parse_radical(const Line& line, std::size_t at);

/// The plain characters that a run of superscript or subscript characters stands for.
ItemList script_bases(std::u32string_view run);

}  // namespace talvine::text::math
