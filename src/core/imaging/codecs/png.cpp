#include <png.h>

#include "base/scope_exit.hpp"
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
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    for (int pass = 0; pass < passes; ++pass) {
        for (std::uint32_t y = 0; y < image.height; ++y) {
            png_read_row(png, reinterpret_cast<png_bytep>(image.row(y).data()), nullptr);
        }
    }
}

}  // namespace

Result<RgbaImage> decode_png(ByteSpan bytes, std::uint64_t max_pixels) {
    ErrorTrap trap;
    MemoryFile file{bytes};
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &trap, on_error, ignore_warning);
    png_infop info = png_create_info_struct(png);
    const ScopeExit destroy([&] { png_destroy_read_struct(&png, &info, nullptr); });
    if (!info) return invalid_image("The PNG decoder could not be started");
    png_set_read_fn(png, &file, read_bytes);

    if (!trap.run([&] { read_header(png, info); })) return invalid_image(trap.message());
    const std::uint32_t width = png_get_image_width(png, info);
    const std::uint32_t height = png_get_image_height(png, info);
    TRY(check_pixel_budget(width, height, max_pixels));

    RgbaImage image(width, height);
    if (!trap.run([&] { read_pixels(png, info, image); })) return invalid_image(trap.message());
    return image;
}

}  // namespace talvine::imaging::codecs
