#pragma once

#include <optional>

#include "prepare/text/text.hpp"

// The LaTeX packages of school and university courses (mhchem, siunitx, physics), rewritten as the
// plain LaTeX that the parser reads. What cannot be rewritten stays exactly as it was written.
namespace talvine::prepare {

/// With `enableReactionArrows`, an arrow in \ce may carry conditions and becomes \cearrow.
Utf16 normalizeCourseLatex(Utf16View text, bool enableReactionArrows = false);

/// Rewrites \dv, \pdv, \abs and \norm: all of them, or none.
Utf16 normalizePhysicsLatex(Utf16View text);

/// The argument of \ce.
std::optional<Utf16> normalizeChemicalFormula(Utf16View formula, bool enableReactionArrows);
/// Whether a text is free of what no reaction condition may hold: \SI and control characters.
bool isSupportedReactionCondition(Utf16View text);

/// The argument of \num.
std::optional<Utf16> normalizeSiNumber(Utf16View text);
/// The argument of \si, made of commands such as \kilo\metre\per\second.
std::optional<Utf16> normalizeSiUnit(Utf16View text);

}  // namespace talvine::prepare
