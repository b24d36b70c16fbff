/*
 * Decodes the first frame of a GIF through giflib and draws it onto a picture of the screen's
 * size. giflib reads the data in sequence, so the steps must keep their order: open, pass over
 * extensions to the first frame, take its palette, then read its lines. Later frames are not read.
 */
#include <gif_lib.h>

#include <array>
#include <memory>
#include <vector>

#include "core/imaging/codecs/codecs.hpp"

namespace talvine::imaging::codecs {
namespace {

/// A pass over the rows of a frame.
struct RowPass {
    int first;
    int step;
};

constexpr std::array<RowPass, 1> kSequential{{{0, 1}}};
// Together the passes visit each row once. For 10 rows the order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
constexpr std::array<RowPass, 4> kInterlaced{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};

// `GifErrorString` returns null for codes it does not know.
auto gif_error(int code) {
    const char* message = GifErrorString(code);
    return invalid_image(message ? message : "Damaged GIF data");
}

// Called by giflib, which takes a count below the one requested as a failed read.
int read_bytes(GifFileType* gif, GifByteType* out, int count) {
    return static_cast<int>(static_cast<MemoryFile*>(gif->UserData)->read(out, count));
}

/// Reads past one extension, keeping what it says about the next frame in `control`.
Result<> read_extension(GifFileType* gif, GraphicsControlBlock& control) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return gif_error(gif->Error);
    // The first byte of a block is its length; the data starts after it.
    if (code == GRAPHICS_EXT_FUNC_CODE && block) DGifExtensionToGCB(block[0], block + 1, &control);
    // The remaining blocks must be read even when unwanted, or the next record type would be read
    // from the middle of the extension. A null block marks the end.
    while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return gif_error(gif->Error);
    }
    return {};
}

/// Reads up to the pixels of the first frame, and gives its transparent colour index.
Result<int> seek_first_frame(GifFileType* gif) {
    // Preset to a value that no palette index equals, for files without a control block. If
    // several precede the frame, the last one counts.
    GraphicsControlBlock control{.TransparentColor = NO_TRANSPARENT_COLOR};
    while (true) {
        GifRecordType record{};
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) return gif_error(gif->Error);
        if (record == IMAGE_DESC_RECORD_TYPE) break;
        if (record != EXTENSION_RECORD_TYPE) return invalid_image("The GIF holds no picture");
        TRY(read_extension(gif, control));
    }
    if (DGifGetImageDesc(gif) == GIF_ERROR) return gif_error(gif->Error);
    return control.TransparentColor;
}

using Palette = std::array<Rgba, 256>;

Result<Palette> read_palette(const GifFileType* gif, int transparent_index) {
    // The frame's own colours take precedence over those shared by the whole file.
    const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
    if (!map) return gif_error(D_GIF_ERR_NO_COLOR_MAP);
    // Has room for any 8-bit index, so pixels that point past a short colour map still find an
    // entry.
    Palette palette{};
    for (int i = 0; i < map->ColorCount; ++i) {
        const GifColorType color = map->Colors[i];
        palette[i] = {color.Red, color.Green, color.Blue, 255};
        if (i == transparent_index) palette[i].a = 0;
    }
    return palette;
}

/// A frame may cover only part of the picture, or reach beyond it.
Result<> draw_frame(GifFileType* gif, const Palette& palette, RgbaImage& image) {
    const GifImageDesc& frame = gif->Image;
    std::vector<GifPixelType> indices(frame.Width);
    using Passes = std::span<const RowPass>;
    for (const RowPass pass : frame.Interlace ? Passes(kInterlaced) : Passes(kSequential)) {
        for (int y = pass.first; y < frame.Height; y += pass.step) {
            // Rows outside the picture are read too, because all lines come from one compressed
            // stream.
            if (DGifGetLine(gif, indices.data(), frame.Width) == GIF_ERROR)
                return gif_error(gif->Error);
            for (int x = 0; x < frame.Width && image.contains(frame.Left + x, frame.Top + y); ++x) {
                image.at(frame.Left + x, frame.Top + y) = palette[indices[x]];
            }
        }
    }
    return {};
}

struct CloseGif {
    // The null argument discards any error from closing.
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifFile = std::unique_ptr<GifFileType, CloseGif>;

/// Reads as far as the size of the screen, which `file` must outlive.
Result<GifFile> open_gif(MemoryFile& file, std::uint64_t max_pixels) {
    int error = 0;
    // giflib keeps the pointer as `UserData`, where `read_bytes` finds it again.
    GifFile gif(DGifOpen(&file, read_bytes, &error));
    if (!gif) return gif_error(error);
    TRY(check_pixel_budget(gif->SWidth, gif->SHeight, max_pixels));
    return gif;
}

}  // namespace

Result<RgbaImage> decode_gif(ByteSpan bytes, std::uint64_t max_pixels) {
    // Declared before `gif`, so it is destroyed after it.
    MemoryFile file{bytes};
    const GifFile gif = TRY(open_gif(file, max_pixels));
    const int transparent_index = TRY(seek_first_frame(gif.get()));
    // The frame states a size of its own, which may exceed the screen's and sets the length of the
    // line buffer.
    TRY(check_pixel_budget(gif->Image.Width, gif->Image.Height, max_pixels));
    const Palette palette = TRY(read_palette(gif.get(), transparent_index));
    RgbaImage image(gif->SWidth, gif->SHeight);
    TRY(draw_frame(gif.get(), palette, image));
    return image;
}

Result<StoredSize> gif_size(ByteSpan bytes, std::uint64_t max_pixels) {
    MemoryFile file{bytes};
    const GifFile gif = TRY(open_gif(file, max_pixels));
    return StoredSize{static_cast<std::uint32_t>(gif->SWidth),
                      static_cast<std::uint32_t>(gif->SHeight)};
}

}  // namespace talvine::imaging::codecs
