#pragma once

#include <span>

#include "prepare/tex_packages/compiled_tex_packages.hpp"

namespace talvine::prepare {

struct TexConversionReport {
    Utf16 text;
    /// Those of compiling the packages, then one for each formula that a package rejected.
    TexDiagnostics diagnostics;
    UsedCommands usedCommands;
    std::size_t converted = 0;
    /// Formulas that kept their source.
    std::size_t fallbacks = 0;
};

/// Rewrites every formula in a text as handwritable text: delimited math, lines of bare LaTeX and
/// single LaTeX tokens in prose. A formula converts completely or keeps its source.
Utf16 convertLatex(Utf16View text, std::span<const TexPackage> packages);

/// As `convertLatex`, with an account of what happened.
TexConversionReport convertLatexDetailed(Utf16View text, std::span<const TexPackage> packages);

}  // namespace talvine::prepare
