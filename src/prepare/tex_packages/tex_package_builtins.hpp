#pragma once

#include <string_view>
#include <vector>

#include "prepare/tex_packages/tex_package.hpp"

namespace talvine::prepare {

/// The ten packages that ship with the system, in their fixed order.
const std::vector<TexPackage>& builtInTexPackages();

/// The built-in package of that id, or null.
const TexPackage* findBuiltInTexPackage(std::string_view id);

}  // namespace talvine::prepare
