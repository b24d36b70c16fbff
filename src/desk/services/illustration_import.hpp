#pragma once

// Pictures on their way into the text. The failures named here are format errors whose message is
// a code.

#include <optional>
#include <string>
#include <string_view>

#include "desk/async/async.hpp"
#include "desk/models/failure.hpp"
#include "desk/models/upload.hpp"

namespace talvine::desk {

/// The image file inside a data URI; nothing when it is no acceptable one.
std::optional<QByteArray> decodeImageData(std::string_view dataUri);

/// Asks for one picture; nothing when cancelled. Fails as `readIllustrationFile`, or with
/// "image-selection".
Task<Outcome<std::optional<Upload>>> pickIllustration();

/// Fails with "image-size", "image-unreadable" or "image-empty".
Task<Outcome<Upload>> readIllustrationFile(QString path);

/// A PNG data URI of the picture, upright and at most 2000 pixels a side. Fails with "image-size",
/// "image-decode" or the decoder's own message.
Task<Outcome<std::string>> prepareIllustration(QByteArray picture);

}  // namespace talvine::desk
