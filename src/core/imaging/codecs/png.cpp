/*
 * Turns a PNG held in memory into rows of 8-bit RGBA, or reads no more than its size, by driving
 * libpng through callbacks. Data reaches libpng through read_bytes, and its errors go from
 * on_error into the trap, whose message becomes the failed result. pixels relies on header having
 * run first, since that loads the info which the transforms build on and holds the size against
 * the pixel limit.
 */
#include <png.h>

#include "core/imaging/codecs/codecs.hpp"
#include "core/imaging/codecs/error_trap.hpp"

namespace talvine::imaging::codecs {
namespace {

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
    static_cast<ErrorTrap*>(png_get_error_ptr(png))->raise(message);
}

void ignore_warning(png_structp, png_const_charp) {}

void read_bytes(png_structp png, png_bytep out, std::size_t count) {
    auto* file = static_cast<MemoryFile*>(png_get_io_ptr(png));
    // A short read must end here: png_error does not return, so libpng never goes on with a buffer
    // that is partly unfilled.
    if (file->read(out, count) != count) png_error(png, kTruncated);
}

void read_header(png_structp png, png_infop info) {
    // The pixel budget decides what is too large, not libpng's limit on each side.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    // Skips profiles and texts, which may inflate to any size, but not transparency.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
}

void read_pixels(png_structp png, png_infop info, RgbaImage& image) {
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    // Opaque alpha is added where the expansion above produced none, so that each pixel takes the
    // four bytes that a row of the image provides.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // This is 1 for a plain file and 7 for an interlaced one. Each pass adds its own pixels to the
    // rows, so they must keep their contents between passes.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    for (int pass = 0; pass < passes; ++pass) {
        for (std::uint32_t y = 0; y < image.height; ++y) {
            png_read_row(png, reinterpret_cast<png_bytep>(image.row(y).data()), nullptr);
        }
    }
}

/// libpng's reading of one file in memory.
class PngFile {
public:
    explicit PngFile(ByteSpan bytes) : file_{bytes} {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &trap_, on_error, ignore_warning);
        // libpng returns null here when given a null png_, so testing info_ alone covers both
        // allocations.
        info_ = png_create_info_struct(png_);
        if (info_) png_set_read_fn(png_, &file_, read_bytes);
    }
    // libpng holds the addresses of trap_ and file_, which a copy would leave pointing into the
    // old object.
    PngFile(const PngFile&) = delete;
    PngFile& operator=(const PngFile&) = delete;
    ~PngFile() { png_destroy_read_struct(&png_, &info_, nullptr); }

    Result<StoredSize> header(std::uint64_t max_pixels) {
        if (!info_) return invalid_image("The PNG decoder could not be started");
        if (!trap_.run([&] { read_header(png_, info_); })) return invalid_image(trap_.message());
        const StoredSize size{png_get_image_width(png_, info_), png_get_image_height(png_, info_)};
        TRY(check_pixel_budget(size.width, size.height, max_pixels));
        return size;
    }

    Result<> pixels(RgbaImage& image) {
        if (!trap_.run([&] { read_pixels(png_, info_, image); })) {
            return invalid_image(trap_.message());
        }
        return {};
    }

private:
    ErrorTrap trap_;
    MemoryFile file_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

}  // namespace

Result<RgbaImage> decode_png(ByteSpan bytes, std::uint64_t max_pixels) {
    PngFile file(bytes);
    return decode_with(file, max_pixels);
}

Result<StoredSize> png_size(ByteSpan bytes, std::uint64_t max_pixels) {
    return PngFile(bytes).header(max_pixels);
}

}  // namespace talvine::imaging::codecs
