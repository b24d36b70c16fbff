/*
 * Keeps one borrowed pointer to the process's services; asking for them before `installHost`
 * aborts.
 */
#include "desk/services/host.hpp"

namespace talvine::desk {
namespace {

const Host* installed = nullptr;

}  // namespace

const Host& host() {
    if (!installed) qFatal("No host services are installed");
    return *installed;
}

void installHost(const Host* services) {
    installed = services;
}

}  // namespace talvine::desk
