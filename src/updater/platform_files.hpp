#pragma once

// The rules for the paths that an update touches, and for who may touch them.

#include <string>

#include "platform/file.hpp"
#include "updater/protocol.hpp"
#include "updater/updater_failure.hpp"

namespace talvine::updater {

/// Without ".", "..", doubled or trailing separators. The file system is not asked.
fs::path normalised(const fs::path& path);
bool samePath(const fs::path& left, const fs::path& right);
/// Strictly below: a directory is not within itself.
bool isWithin(const fs::path& path, const fs::path& directory);
/// Whether no link lies on an existing path.
UpdaterResult<bool> resolvesToItself(const fs::path& path);
/// A regular file, and not a link to one.
bool isRegularFile(const fs::path& path);

/// Accepts an absolute path of bounded length without "." or ".." and without control characters.
UpdaterResult<> checkNativePath(const fs::path& path);

/// SHA-256, as lower-case hexadecimal digits. A handle is read from where it stands to its end.
UpdaterResult<std::string> hashFile(const fs::path& path);
UpdaterResult<std::string> hashFile(platform::File& file);

/// Accepts a link-free root outside the system's own places, beside which this user may write.
UpdaterResult<> verifyWritableInstallation(const fs::path& root);

/// Refuses root, whose update would run downloaded code with every right.
UpdaterResult<> requireUnprivilegedProcess();

}  // namespace talvine::updater
