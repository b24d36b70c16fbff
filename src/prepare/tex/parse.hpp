#pragma once

#include "base/result.hpp"
#include "prepare/tex/formula_tree.hpp"

namespace talvine::prepare::tex {

/// Parses LaTeX math, without its delimiters. It fails whole, with the code "tex_syntax": on an
/// unknown command, an unbalanced brace or \left, a missing argument, a double script, a stray
/// "&", or nesting deep enough to endanger whoever walks the tree.
Result<Row> parseFormula(Utf16View source);

}  // namespace talvine::prepare::tex
