#pragma once

#include <functional>

#include "platform/file.hpp"
#include "updater/installation.hpp"

namespace talvine::updater {

/// Writes the directory of `release` in a package's tar.gz durably to the new directory
/// `destination`, and checks that it holds that release. An archive with anything but regular
/// files and directories below its own root is refused. `interrupted` is asked for every entry.
UpdaterResult<> unpackRelease(const platform::File& archive, const InstallInfo& release,
                              const fs::path& destination,
                              const std::function<bool()>& interrupted);

}  // namespace talvine::updater
