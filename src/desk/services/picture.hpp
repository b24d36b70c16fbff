#pragma once

// Encoded pictures as the engine sees them: after their EXIF orientation. Safe on any thread.

#include <QImage>

#include "desk/models/failure.hpp"

namespace talvine::desk {

/// Reads only the header.
Outcome<QSize> pictureSize(const QByteArray& picture);

/// The first frame, shrunk to fit inside `bounds` when these are given.
Outcome<QImage> decodePicture(const QByteArray& picture, QSize bounds = {});

}  // namespace talvine::desk
