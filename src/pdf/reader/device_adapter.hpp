#pragma once

#include <OutputDev.h>

#include <memory>

#include "pdf/reader/device.hpp"

class PDFDoc;

namespace talvine::pdf {

/// A Poppler output device that describes one page to `device`. It decodes no image and runs no
/// pattern or shading.
std::unique_ptr<OutputDev> adapt_device(Device& device, PDFDoc& file);

}  // namespace talvine::pdf
