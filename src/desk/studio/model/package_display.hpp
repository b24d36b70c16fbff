#pragma once

// How packages, their formulas and their diagnostics are put into words.

#include <QStringList>

#include "desk/l10n/text.hpp"
#include "prepare/formula/math_segments.hpp"
#include "prepare/tex_packages/compiled_tex_packages.hpp"

namespace talvine::desk::studio {

using Packages = std::vector<prepare::TexPackage>;

/// A name of the form "中文名 / English Name" gives each language its half.
Text displayPackageName(const prepare::TexPackage& package);

/// The commands of the macros, then those of the drawings.
QStringList packageCommands(const prepare::TexPackage& package);

/// "Macros 2 · Drawings 1 · ..."
Text ruleCountsText(const prepare::TexPackage& package);

/// The text that represents a package in previews; empty when it has none.
QString primaryExampleInput(const prepare::TexPackage& package);

/// The formulas of a text, among them package commands that stand without delimiters.
std::vector<prepare::MathSegment> formulasOf(const QString& text,
                                             const prepare::CompiledTexPackages& packages);

/// The standard LaTeX of the package's primary example, by that package alone.
QString specimenFormula(const prepare::TexPackage& package);

}  // namespace talvine::desk::studio
