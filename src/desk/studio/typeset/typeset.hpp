#pragma once

#include <optional>
#include <string_view>

#include "desk/studio/typeset/box.hpp"

namespace talvine::desk::typeset {

/// Typesets standard LaTeX math in display size. Yields nothing when it does not parse, when it is
/// too large to show, or when the math font is not installed.
std::optional<Box> typesetFormula(std::u16string_view latex);

}  // namespace talvine::desk::typeset
