#pragma once

#include "desk/updates/update_host.hpp"

namespace talvine::desk {

/// Downloads a package into a directory of its own in `updateDirectory`, from which downloads older
/// than a week are first removed. Only a complete file with the right hash gets the package's name,
/// and a failure leaves nothing behind.
Task<UpdateResult<QString>> downloadVerifiedUpdate(VerifiedPackage package, QString updateDirectory,
                                                   SharedCancellation cancellation,
                                                   DownloadProgress progress);

/// A file's SHA-256, computed off the interface thread; nothing when it cannot be read.
Task<std::optional<QString>> hashInBackground(const QString& path);

}  // namespace talvine::desk
