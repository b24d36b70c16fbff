#pragma once

#include <span>

#include "desk/studio/model/package_display.hpp"

namespace talvine::desk::studio {

/// The packages from which new ones begin, named in the current language.
Packages starterTemplates();

/// The package as a new custom one, under an id that is not in use.
prepare::TexPackage customCopy(prepare::TexPackage package, std::span<const std::string> idsInUse);

}  // namespace talvine::desk::studio
