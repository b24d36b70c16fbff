#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/text/parse.hpp"

namespace talvine::text::circuit {

inline constexpr std::size_t kMaxLabelChars = 256;

/// Converts a LaTeX-style label (`$R_1$`, `\SI{4.7}{\kilo\ohm}`) into the inline notation
/// (`R_(1)`, `4.7 kΩ`). Nothing when it is empty or uses anything unknown.
std::optional<std::string> parse_label(std::string_view label, NotationMode notation);

}  // namespace talvine::text::circuit
