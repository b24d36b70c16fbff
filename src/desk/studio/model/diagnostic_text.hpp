#pragma once

#include <vector>

#include "desk/l10n/text.hpp"
#include "prepare/tex_packages/tex_package_diagnostic.hpp"

namespace talvine::desk::studio {

/// One line: the package, the command, what is wrong and any detail.
Text diagnosticText(const prepare::TexPackageDiagnostic& diagnostic);
std::vector<Text> diagnosticTexts(const prepare::TexDiagnostics& diagnostics);

/// "TeX package issues (3)"
Text issueCountText(std::size_t count);

/// The texts one a line, each behind `bullet`.
Text asLines(const std::vector<Text>& texts, const QString& bullet = {});

}  // namespace talvine::desk::studio
