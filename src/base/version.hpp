#pragma once

#include <string>

namespace talvine {

/// The version of Talvine, from the VERSION file.
std::string core_version();

}  // namespace talvine
