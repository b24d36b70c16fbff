/*
 * Compresses an image row by row with libjpeg into a growing vector in memory. `encode_jpeg` runs
 * all codec calls inside an error trap, and libjpeg calls back into `VectorDestination` whenever
 * it needs room.
 */
#include "core/export/jpeg.hpp"

#include "base/scope_exit.hpp"
#include "core/imaging/codecs/jpeg_errors.hpp"

namespace talvine::exporting {
namespace {

/// Collects libjpeg's output in a vector that doubles whenever it is full.
struct VectorDestination : jpeg_destination_mgr {
    static constexpr std::size_t kInitialSize = 64 * 1024;

    Bytes bytes;

    VectorDestination() : jpeg_destination_mgr{} {
        init_destination = [](j_compress_ptr codec) { of(codec).grow(); };
        // libjpeg calls this only when the buffer is full, so `grow` may count all of it as used.
        // Returning `FALSE` would suspend the compression.
        empty_output_buffer = [](j_compress_ptr codec) -> boolean {
            of(codec).grow();
            return TRUE;
        };
        term_destination = [](j_compress_ptr codec) {
            VectorDestination& self = of(codec);
            // Cuts off the unfilled tail: 131072 bytes with 1000 free become 130072.
            self.bytes.resize(self.bytes.size() - self.free_in_buffer);
        };
    }

private:
    static VectorDestination& of(j_compress_ptr codec) {
        return *static_cast<VectorDestination*>(codec->dest);
    }

    // The size goes from 0 to 65536 to 131072 and so on. Resizing can move the storage, so both
    // libjpeg fields are set anew.
    void grow() {
        const std::size_t used = bytes.size();
        bytes.resize(std::max(2 * used, kInitialSize));
        next_output_byte = bytes.data() + used;
        free_in_buffer = bytes.size() - used;
    }
};

void configure(jpeg_compress_struct& codec, const RgbaImage& image, int quality) {
    codec.image_width = image.width;
    codec.image_height = image.height;
    codec.input_components = sizeof(Rgba);
    codec.in_color_space = JCS_EXT_RGBX;
    // The defaults depend on the input colour space set above and overwrite the sampling factors,
    // which are therefore set afterwards.
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, quality, TRUE);
    // Colour at full resolution: subsampling would wash out thin strokes of red or blue ink.
    codec.comp_info[0].h_samp_factor = 1;
    codec.comp_info[0].v_samp_factor = 1;
}

}  // namespace

Result<Bytes> encode_jpeg(const RgbaImage& image, int quality) {
    imaging::codecs::JpegErrors errors;
    VectorDestination destination;
    jpeg_compress_struct codec{.err = &errors};
    const ScopeExit destroy([&] { jpeg_destroy_compress(&codec); });

    const bool encoded = errors.trap.run([&] {
        jpeg_create_compress(&codec);
        // `jpeg_create_compress` clears the struct apart from its error handler, so the
        // destination can be set only after it.
        codec.dest = &destination;
        configure(codec, image, quality);
        jpeg_start_compress(&codec, TRUE);
        while (codec.next_scanline < image.height) {
            // libjpeg only reads its input, but does not declare it const.
            auto* row = reinterpret_cast<JSAMPROW>(
                const_cast<Rgba*>(image.row(codec.next_scanline).data()));
            jpeg_write_scanlines(&codec, &row, 1);
        }
        jpeg_finish_compress(&codec);
    });
    if (!encoded) return fail("encode_failed", errors.trap.message());
    return std::move(destination.bytes);
}

}  // namespace talvine::exporting
