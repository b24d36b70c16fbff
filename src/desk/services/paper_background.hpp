#pragma once

#include <QSize>

#include <optional>

#include "base/bytes.hpp"
#include "desk/async/async.hpp"
#include "desk/models/failure.hpp"
#include "desk/models/ordered_map.hpp"
#include "desk/models/upload.hpp"

namespace talvine::desk {

struct PreparedPaper {
    Upload file;
    int height = 0;
    int width = 0;
};

/// Measures a paper photo. One that the engine has straightened must also have exactly
/// `correctedSize`, and must decode.
Task<Outcome<PreparedPaper>> preparePaperBackground(Upload photo,
                                                    std::optional<QSize> correctedSize = {});

/// The EXIF block of a PNG, WebP or JPEG file, as a view into it. Any other data is taken for a
/// TIFF structure, and so for a block itself.
std::optional<ByteSpan> paperExifSource(ByteSpan file);

/// The valid camera fields in a photo's EXIF, under the keys of `Settings::camera`. Cached for as
/// long as the upload lives.
Fields paperCameraFields(const Upload& photo);

}  // namespace talvine::desk
