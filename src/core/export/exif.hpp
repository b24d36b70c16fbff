#pragma once

#include <string>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "core/export/camera.hpp"

namespace talvine::exporting {

/// Camera data for exported pages. Both members are empty when nothing is known of the camera.
struct ExifResult {
    /// A little-endian TIFF structure, as a PNG's `eXIf` chunk holds it.
    Bytes exif;
    /// The same in words, for a PDF's subject.
    std::string summary;
};

/// Builds the EXIF block from the camera fields of the photo file `source` (empty for none),
/// filling its gaps from `camera`. A photo without readable EXIF is no error.
Result<ExifResult> write_exif(ByteSpan source, const CameraInput& camera);

}  // namespace talvine::exporting
