/*
 * Returns `TALVINE_VERSION`, fixed when this is compiled, as a string.
 */
#include "base/version.hpp"

namespace talvine {

std::string core_version() {
    return TALVINE_VERSION;
}

}  // namespace talvine
