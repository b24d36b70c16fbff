#pragma once

#include <array>

namespace talvine {

/// Where the project's source and releases are published.
struct CodeHost {
    const char* web;                    ///< Serves pages and download links.
    const char* api;                    ///< Serves the release feed.
    std::array<const char*, 2> assets;  ///< Where downloads are redirected.
    const char* repository;             ///< "owner/name".
};

/// As chosen when the build was configured.
extern const CodeHost kCodeHost;

}  // namespace talvine
