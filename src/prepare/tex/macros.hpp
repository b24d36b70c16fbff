#pragma once

#include "base/result.hpp"
#include "prepare/text/text.hpp"

namespace talvine::prepare::tex {

/// The formula with the macros that it defines expanded, and their definitions gone: those of \def,
/// \gdef, \let, \newcommand, \renewcommand, \providecommand and \DeclareMathOperator. A definition
/// holds to the end of its group, or of the formula. Fails with the code "tex_syntax" on a
/// malformed definition or call, after 500 expansions, and when the expansions grow too long.
Result<Utf16> expandMacros(Utf16View source);

}  // namespace talvine::prepare::tex
