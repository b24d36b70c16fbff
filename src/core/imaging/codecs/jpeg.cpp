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

/// libjpeg's reading of one file in memory.
class JpegFile {
public:
    explicit JpegFile(ByteSpan bytes) : bytes_(bytes) { codec_.err = &errors_; }
    JpegFile(const JpegFile&) = delete;
    JpegFile& operator=(const JpegFile&) = delete;
    ~JpegFile() { jpeg_destroy_decompress(&codec_); }

    Result<StoredSize> header(std::uint64_t max_pixels) {
        const bool has_header = errors_.trap.run([&] {
            jpeg_create_decompress(&codec_);
            jpeg_mem_src(&codec_, bytes_.data(), bytes_.size());
            jpeg_read_header(&codec_, TRUE);
        });
        // libjpeg refuses the very largest sizes by itself, but they are over the limit all the
        // same.
        if (has_header || errors_.msg_code == JERR_IMAGE_TOO_BIG) {
            TRY(check_pixel_budget(codec_.image_width, codec_.image_height, max_pixels));
        }
        if (!has_header) return invalid_image(errors_.trap.message());
        return StoredSize{codec_.image_width, codec_.image_height};
    }

    Result<> pixels(RgbaImage& image) {
        const bool cmyk =
            codec_.jpeg_color_space == JCS_CMYK || codec_.jpeg_color_space == JCS_YCCK;
        codec_.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
        codec_.progress = &progress_;
        const bool decoded = errors_.trap.run([&] {
            jpeg_start_decompress(&codec_);
            while (codec_.output_scanline < codec_.output_height) {
                auto* row = reinterpret_cast<JSAMPROW>(image.row(codec_.output_scanline).data());
                jpeg_read_scanlines(&codec_, &row, 1);
            }
        });
        if (!decoded) return invalid_image(errors_.trap.message());
        if (cmyk) convert_cmyk(image, codec_.saw_Adobe_marker);
        return {};
    }

private:
    ByteSpan bytes_;
    JpegErrors errors_;
    jpeg_progress_mgr progress_{.progress_monitor = limit_scans};
    jpeg_decompress_struct codec_{};
};

}  // namespace

Result<RgbaImage> decode_jpeg(ByteSpan bytes, std::uint64_t max_pixels) {
    JpegFile file(bytes);
    return decode_with(file, max_pixels);
}

Result<StoredSize> jpeg_size(ByteSpan bytes, std::uint64_t max_pixels) {
    return JpegFile(bytes).header(max_pixels);
}

}  // namespace talvine::imaging::codecs
