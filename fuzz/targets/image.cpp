// An uploaded picture: its pixels, and the camera data that exports copy from it.

#include "core/export/exif.hpp"
#include "core/imaging/decode.hpp"
#include "target.hpp"

using namespace talvine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteSpan file(data, size);
    if (const auto image = imaging::decode_image_limited(file, fuzz::kLimits)) {
        const std::uint64_t pixels = std::uint64_t{image->width} * image->height;
        fuzz::require(pixels > 0, "a decoded image is not empty");
        fuzz::require(pixels <= fuzz::kLimits.max_pixels, "the pixel limit holds");
    }
    (void)exporting::write_exif(file, {});
    return 0;
}
