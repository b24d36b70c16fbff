#include "base/scope_exit.hpp"
#include "core/imaging/codecs/codecs.hpp"
#include "core/imaging/codecs/jpeg_errors.hpp"

namespace talvine::imaging::codecs {
namespace {

/// Real progressive files have about ten scans. Each costs a pass over the whole picture, so a
/// small file with thousands could keep the decoder busy for minutes.
constexpr int kMaxScans = 256;

void limit_scans(j_common_ptr codec) {
    if (reinterpret_cast<j_decompress_ptr>(codec)->input_scan_number > kMaxScans) {
        JpegErrors::trap_of(codec).raise("Too many progressive scans");
    }
}

/// Adobe's programs store the inks inverted.
void convert_cmyk(RgbaImage& image, bool inverted) {
    const auto ink = [&](std::uint8_t value) -> std::uint8_t {
        return inverted ? 255 - value : value;
    };
    for (Rgba& pixel : image.pixels) {
        pixel = from_cmyk(ink(pixel.r), ink(pixel.g), ink(pixel.b), ink(pixel.a));
    }
}

}  // namespace

Result<RgbaImage> decode_jpeg(ByteSpan bytes, std::uint64_t max_pixels) {
    JpegErrors errors;
    jpeg_progress_mgr progress{.progress_monitor = limit_scans};
    jpeg_decompress_struct codec{.err = &errors};
    const ScopeExit destroy([&] { jpeg_destroy_decompress(&codec); });

    const bool has_header = errors.trap.run([&] {
        jpeg_create_decompress(&codec);
        jpeg_mem_src(&codec, bytes.data(), bytes.size());
        jpeg_read_header(&codec, TRUE);
    });
    // libjpeg refuses the very largest sizes by itself, but they are over the limit all the same.
    if (has_header || errors.msg_code == JERR_IMAGE_TOO_BIG) {
        TRY(check_pixel_budget(codec.image_width, codec.image_height, max_pixels));
    }
    if (!has_header) return invalid_image(errors.trap.message());

    const bool cmyk = codec.jpeg_color_space == JCS_CMYK || codec.jpeg_color_space == JCS_YCCK;
    codec.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    codec.progress = &progress;
    RgbaImage image(codec.image_width, codec.image_height);
    const bool decoded = errors.trap.run([&] {
        jpeg_start_decompress(&codec);
        while (codec.output_scanline < codec.output_height) {
            auto* row = reinterpret_cast<JSAMPROW>(image.row(codec.output_scanline).data());
            jpeg_read_scanlines(&codec, &row, 1);
        }
    });
    if (!decoded) return invalid_image(errors.trap.message());
    if (cmyk) convert_cmyk(image, codec.saw_Adobe_marker);
    return image;
}

}  // namespace talvine::imaging::codecs
