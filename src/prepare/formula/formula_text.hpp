#pragma once

#include <functional>
#include <optional>

#include "prepare/text/text.hpp"

namespace talvine::prepare {

/// Replaces the placeholders of package drawings in a rendered text by their markers.
using DrawingSubstitution = std::function<Utf16(Utf16View)>;

/// One LaTeX formula in the engine's notation: "(a)/(b)", "x²", "√(x)", "⟦ pmatrix: ... ⟧".
/// All or nothing: one construct that cannot be handwritten leaves no result.
///
/// Table cells go through `drawings` before they are quoted; the rest is left to the caller.
std::optional<Utf16> formulaText(Utf16View latex, const DrawingSubstitution& drawings = {});

}  // namespace talvine::prepare
