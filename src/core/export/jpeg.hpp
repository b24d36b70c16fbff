#pragma once

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "core/imaging/image.hpp"

namespace talvine::exporting {

/// A baseline JPEG of the colour channels; alpha is dropped. Fails with `encode_failed`.
Result<Bytes> encode_jpeg(const RgbaImage& image, int quality);

}  // namespace talvine::exporting
