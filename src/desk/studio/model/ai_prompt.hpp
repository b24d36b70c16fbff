#pragma once

#include "desk/studio/model/package_display.hpp"

namespace talvine::desk::studio {

/// A small valid package that shows a macro and two drawings.
QString minimalTexPackageTemplateJson();

/// All that an assistant must know to write a package that collides with none of `packages`. An
/// empty list stands for the built-in packages.
QString buildTexPackageAiPrompt(const Packages& packages, bool chinese);

/// The prompt in both languages.
Text studioAiPrompt(const Packages& packages);

}  // namespace talvine::desk::studio
