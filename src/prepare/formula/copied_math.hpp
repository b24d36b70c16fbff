#pragma once

#include <optional>

#include "prepare/formula/math_segments.hpp"

// Math that was damaged by copying: its backslashes doubled or quadrupled, or its sums and limits
// flattened into plain text.
namespace talvine::prepare {

/// "∑_(i=1)^(n)" or "∑(i=1)ⁿ" at `index`.
std::optional<MathSegment> copiedSum(Utf16View text, std::size_t index);

/// "lim x → ∞" at `index`.
std::optional<MathSegment> copiedLimit(Utf16View text, std::size_t index);

/// "\\[ ... \\]" or "\\( ... \\)" at `index`.
std::optional<MathSegment> copiedMath(Utf16View text, std::size_t index);

/// Mends what copying did to the body of a formula whose delimiters came through intact.
Utf16 restoreDelimitedBody(Utf16View body, bool display);

}  // namespace talvine::prepare
