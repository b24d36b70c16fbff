#pragma once

#include <QByteArray>

#include "desk/async/async.hpp"
#include "desk/models/failure.hpp"

namespace talvine::desk {

class Workspace;

/// The PNG of the page on show, with the present ink look and fine edits and the photo's EXIF.
Task<Outcome<QByteArray>> currentPreviewImage(const Workspace& workspace);

}  // namespace talvine::desk
