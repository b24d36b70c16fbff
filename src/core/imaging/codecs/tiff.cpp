/*
 * Decodes the first directory of a TIFF held in memory to RGBA, or reads its size. TiffFile opens
 * the data through libtiff's client callbacks and keeps the first error. size_of must come next,
 * because it checks that the file opened and that its size is within the pixel limit.
 * direct_layout then picks the path: plain grey, RGB and CMYK samples go through BlockReader and
 * to_color, the rest through libtiff's RGBA reader. One byte budget bounds both libtiff's single
 * allocations and the block buffer.
 */
#include <tiffio.h>

#include <array>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/numeric.hpp"
#include "base/scope_exit.hpp"
#include "core/imaging/codecs/codecs.hpp"

namespace talvine::imaging::codecs {
namespace {

/// No single buffer may be larger than this many bytes for each pixel that the limit allows,
/// though even the smallest limit leaves room for libtiff's tables and a tile.
constexpr std::uint64_t kBudgetBytesPerPixel = 8;
// At 8 bytes a pixel, these 4 MiB match 524,288 pixels, so the floor decides for pixel limits
// below that.
constexpr std::uint64_t kMinBudgetBytes = 4 << 20;

/// An open file in memory, with the first error that libtiff reported about it.
class TiffFile {
public:
    TiffFile(ByteSpan bytes, std::uint64_t budget) : file_{bytes} {
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        const ScopeExit free_options([&] { TIFFOpenOptionsFree(options); });
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, saturate_cast<tmsize_t>(budget));
        TIFFOpenOptionsSetErrorHandlerExtR(options, keep_first_error, &error_);
        // A nonzero result tells libtiff that the warning is dealt with, so it does not go on to
        // the global handler.
        TIFFOpenOptionsSetWarningHandlerExtR(
            options, [](auto...) { return 1; }, nullptr);
        tiff_.reset(TIFFClientOpenExt(
            "image", "r", &file_, read, refuse_write, seek, [](thandle_t) { return 0; }, size,
            nullptr, nullptr, options));
    }
    // libtiff holds the addresses of file_ and error_, so the object has to stay where it was
    // built.
    TiffFile(const TiffFile&) = delete;
    TiffFile& operator=(const TiffFile&) = delete;

    /// Null if the file could not be opened.
    TIFF* get() const { return tiff_.get(); }

    // libtiff writes through an untyped pointer, so Value must be exactly the type it uses for the
    // tag, such as 16 bits for the sample count and 32 for the width. When it has neither a value
    // nor a default, `absent` comes back unchanged.
    template <class Value>
    Value field(ttag_t tag, Value absent = {}) const {
        TIFFGetFieldDefaulted(get(), tag, &absent);
        return absent;
    }

    auto error() const { return invalid_image(error_.empty() ? "Damaged TIFF data" : error_); }

private:
    static MemoryFile& file_of(thandle_t handle) { return *static_cast<MemoryFile*>(handle); }
    static tmsize_t read(thandle_t handle, void* out, tmsize_t count) {
        return static_cast<tmsize_t>(file_of(handle).read(out, static_cast<std::size_t>(count)));
    }
    static tmsize_t refuse_write(thandle_t, void*, tmsize_t) { return -1; }
    static toff_t size(thandle_t handle) { return file_of(handle).bytes.size(); }
    // toff_t is unsigned, so a step backwards arrives as a huge number and the addition wraps to
    // the right place: from position 100, an offset of -20 gives 80.
    static toff_t seek(thandle_t handle, toff_t offset, int whence) {
        MemoryFile& file = file_of(handle);
        if (whence == SEEK_CUR) offset += file.position;
        if (whence == SEEK_END) offset += file.bytes.size();
        return file.position = offset;
    }
    // Later errors are dropped, as they tend to follow from the first. A message is cut at 255
    // characters, and returning 1 keeps libtiff from also calling its global handler.
    static int keep_first_error(TIFF*, void* user, const char*, const char* format,
                                va_list values) {
        std::array<char, 256> message{};
        std::vsnprintf(message.data(), message.size(), format, values);
        if (auto& error = *static_cast<std::string*>(user); error.empty()) error = message.data();
        return 1;
    }

    MemoryFile file_;
    std::string error_;
    // Declared last and so destroyed first: TIFFClose runs while the file and the error string
    // that libtiff points to still exist.
    std::unique_ptr<TIFF, void (*)(TIFF*)> tiff_{nullptr, TIFFClose};
};

/// Grey, RGB or CMYK in whole bytes. These are read directly, because libtiff's RGBA reader
/// multiplies colour by alpha, which cannot be undone exactly, and knows no floats.
struct SampleLayout {
    std::uint16_t photometric = 0;
    std::size_t colors = 0;
    // Samples stored for each pixel, which may be more than the colours and one alpha.
    std::size_t samples = 0;
    std::size_t sample_bytes = 0;
    bool has_alpha = false;
    bool premultiplied = false;
};

/// A pixel's colour samples and then its alpha, each cut down to 8 bits.
using Samples = std::array<std::uint8_t, 5>;

// Zero means that the samples are no direct colours, which sends the file to libtiff's own reader.
std::size_t color_count(std::uint16_t photometric) {
    switch (photometric) {
        case PHOTOMETRIC_MINISWHITE:
        case PHOTOMETRIC_MINISBLACK: return 1;
        case PHOTOMETRIC_RGB: return 3;
        case PHOTOMETRIC_SEPARATED: return 4;
        default: return 0;
    }
}

// Returns nothing unless the samples are 32-bit floats or unsigned integers of 8 or 16 bits, in a
// colour model that color_count knows. A file without a photometric tag is taken as grey with
// black at zero.
std::optional<SampleLayout> direct_layout(const TiffFile& file) {
    const auto bits = file.field<std::uint16_t>(TIFFTAG_BITSPERSAMPLE);
    const auto format = file.field<std::uint16_t>(TIFFTAG_SAMPLEFORMAT);
    const bool readable = format == SAMPLEFORMAT_IEEEFP
                              ? bits == 32
                              : format == SAMPLEFORMAT_UINT && (bits == 8 || bits == 16);
    SampleLayout layout{
        .photometric = file.field<std::uint16_t>(TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK),
        .samples = file.field<std::uint16_t>(TIFFTAG_SAMPLESPERPIXEL),
        .sample_bytes = bits / 8u,
    };
    layout.colors = color_count(layout.photometric);
    // With fewer samples than colours, reading a pixel would run on into the next one.
    if (!readable || layout.colors == 0 || layout.samples < layout.colors) return std::nullopt;

    std::uint16_t extra_count = 0;
    const std::uint16_t* extras = nullptr;
    // Without this tag the count stays 0 and the pointer null, so the count has to be tested
    // before extras[0] is read.
    TIFFGetField(file.get(), TIFFTAG_EXTRASAMPLES, &extra_count, &extras);
    layout.has_alpha = layout.samples > layout.colors;
    layout.premultiplied = extra_count > 0 && extras[0] == EXTRASAMPLE_ASSOCALPHA;
    return layout;
}

// The sample is copied out with memcpy because a byte buffer promises no alignment for wider
// types.
std::uint8_t to_byte(const std::uint8_t* sample, std::size_t size) {
    if (size == sizeof(std::uint16_t)) {
        std::uint16_t value = 0;
        std::memcpy(&value, sample, size);
        // 65535 / 255 is 257, and adding 128 rounds to the nearest: 128 becomes 0, 129 becomes 1
        // and 65535 becomes 255.
        return static_cast<std::uint8_t>((value + 128) / 257);
    }
    if (size == sizeof(float)) {
        float value = 0;
        std::memcpy(&value, sample, size);
        return round_to<std::uint8_t>(value * 255);
    }
    return *sample;
}

Rgba to_color(const Samples& samples, const SampleLayout& layout) {
    // For grey, samples[1] may already be the alpha. That does no harm, because the grey branch
    // below overwrites all three channels.
    Rgba color{samples[0], samples[1], samples[2]};
    if (layout.photometric == PHOTOMETRIC_SEPARATED) {
        color = from_cmyk(samples[0], samples[1], samples[2], samples[3]);
    } else if (layout.colors == 1) {
        const bool inverted = layout.photometric == PHOTOMETRIC_MINISWHITE;
        color.r = color.g = color.b = inverted ? 255 - samples[0] : samples[0];
    }
    color.a = layout.has_alpha ? samples[layout.colors] : 255;
    // Zero alpha is left out because it would be a divisor.
    if (layout.premultiplied && color.a != 0) {
        // Divides the alpha back out, rounding to nearest: 64 at alpha 128 gives (16320 + 64) /
        // 128 = 128. A colour greater than its alpha, such as 200 at alpha 100, comes to 510 and
        // is held at 255.
        for (std::uint8_t* channel : {&color.r, &color.g, &color.b}) {
            *channel = saturate_cast<std::uint8_t>((*channel * 255 + color.a / 2) / color.a);
        }
    }
    return color;
}

/// Reads the tiles of a file, or its strips, which are tiles as wide as the picture.
class BlockReader {
public:
    // Strips get the picture's width and at most its height, since the tag may name more rows than
    // there are. With separate planes, a pixel takes up one sample in a block rather than all of
    // them.
    BlockReader(const TiffFile& file, const SampleLayout& layout, Image<Samples>& out)
        : file_(file),
          layout_(layout),
          out_(out),
          tiled_(TIFFIsTiled(file.get())),
          planar_(file.field<std::uint16_t>(TIFFTAG_PLANARCONFIG) == PLANARCONFIG_SEPARATE),
          width_(tiled_ ? file.field<std::uint32_t>(TIFFTAG_TILEWIDTH) : out.width),
          height_(tiled_ ? file.field<std::uint32_t>(TIFFTAG_TILELENGTH)
                         : std::min(file.field<std::uint32_t>(TIFFTAG_ROWSPERSTRIP), out.height)),
          pixel_bytes_((planar_ ? 1 : layout.samples) * layout.sample_bytes) {}

    Result<> read_all(std::uint64_t budget) {
        const std::uint64_t block_bytes =
            saturating_mul(std::uint64_t{width_} * height_, pixel_bytes_);
        // A zero width or height must be refused here, or the loops below would never advance.
        if (block_bytes == 0 || block_bytes > budget)
            return invalid_image("TIFF block size out of range");
        block_.resize(block_bytes);
        // Separate planes beyond the colours and the first extra sample are not read at all.
        const auto planes = static_cast<std::uint16_t>(planar_ ? kept_samples() : 1);
        for (std::uint16_t plane = 0; plane < planes; ++plane) {
            // The 64-bit counters cannot wrap when a step passes the edge of a picture close to
            // 2^32 in size.
            for (std::uint64_t top = 0; top < out_.height; top += height_) {
                for (std::uint64_t left = 0; left < out_.width; left += width_) {
                    TRY(read_block(static_cast<std::uint32_t>(left),
                                   static_cast<std::uint32_t>(top), plane));
                }
            }
        }
        return {};
    }

private:
    // At most 5, for CMYK with alpha, which is the length of Samples.
    std::size_t kept_samples() const { return layout_.colors + layout_.has_alpha; }

    Result<> read_block(std::uint32_t left, std::uint32_t top, std::uint16_t plane) {
        TIFF* tiff = file_.get();
        const auto size = static_cast<tmsize_t>(block_.size());
        const tmsize_t read =
            tiled_ ? TIFFReadEncodedTile(tiff, TIFFComputeTile(tiff, left, top, 0, plane),
                                         block_.data(), size)
                   : TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, top, plane), block_.data(),
                                          size);
        if (read < 0) return file_.error();

        // Separate planes store one sample per visit, at index `plane`. Interleaved blocks have
        // plane 0 and store all the kept samples at once, so plane + i is the right index in both
        // cases.
        const std::size_t count = planar_ ? 1 : kept_samples();
        // Blocks at the right and bottom edges may reach past the picture. With a width of 100 and
        // tiles of 64, the second tile gives just 36 columns.
        for (std::size_t y = 0; y < std::min(height_, out_.height - top); ++y) {
            for (std::size_t x = 0; x < std::min(width_, out_.width - left); ++x) {
                // Rows are width_ apart even where fewer columns are kept, and pixel_bytes_ steps
                // over extra samples that are not.
                const std::uint8_t* stored = block_.data() + (y * width_ + x) * pixel_bytes_;
                Samples& samples = out_.at(left + x, top + y);
                for (std::size_t i = 0; i < count; ++i) {
                    samples[plane + i] =
                        to_byte(stored + i * layout_.sample_bytes, layout_.sample_bytes);
                }
            }
        }
        return {};
    }

    // These three are borrowed and must outlive the reader.
    const TiffFile& file_;
    const SampleLayout& layout_;
    Image<Samples>& out_;
    bool tiled_;
    /// Whether each kind of sample has blocks of its own.
    bool planar_;
    std::uint32_t width_;
    std::uint32_t height_;
    std::size_t pixel_bytes_;
    Bytes block_;
};

Result<> read_directly(const TiffFile& file, const SampleLayout& layout, std::uint64_t budget,
                       RgbaImage& image) {
    // Colours are converted after all blocks are read, because with separate planes a pixel is not
    // complete until the last plane.
    Image<Samples> samples(image.width, image.height);
    TRY(BlockReader(file, layout, samples).read_all(budget));
    std::ranges::transform(samples.pixels, image.pixels.begin(),
                           [&](const Samples& pixel) { return to_color(pixel, layout); });
    return {};
}

/// Palettes, bilevel scans, YCbCr and the like.
Result<> read_through_libtiff(const TiffFile& file, RgbaImage& image) {
    // A pixel comes as one 32-bit number with red lowest and alpha highest, so little-endian
    // memory holds it as R, G, B, A.
    static_assert(std::endian::native == std::endian::little,
                  "libtiff packs red into the low byte");
    // Asking for the file's own orientation keeps libtiff from flipping the rows by itself.
    const int orientation = file.field<std::uint16_t>(TIFFTAG_ORIENTATION);
    auto* raster = reinterpret_cast<std::uint32_t*>(image.pixels.data());
    constexpr int kStopOnError = 1;
    if (!TIFFReadRGBAImageOriented(file.get(), image.width, image.height, raster, orientation,
                                   kStopOnError)) {
        return file.error();
    }
    return {};
}

std::uint64_t budget_of(std::uint64_t max_pixels) {
    return std::max(saturating_mul(max_pixels, kBudgetBytesPerPixel), kMinBudgetBytes);
}

Result<StoredSize> size_of(const TiffFile& file, std::uint64_t max_pixels) {
    // Both entry points pass through this test, so the code after it can count on an open file.
    if (!file.get()) return file.error();
    const StoredSize size{file.field<std::uint32_t>(TIFFTAG_IMAGEWIDTH),
                          file.field<std::uint32_t>(TIFFTAG_IMAGELENGTH)};
    TRY(check_pixel_budget(size.width, size.height, max_pixels));
    return size;
}

}  // namespace

Result<RgbaImage> decode_tiff(ByteSpan bytes, std::uint64_t max_pixels) {
    const std::uint64_t budget = budget_of(max_pixels);
    TiffFile file(bytes, budget);
    const auto [width, height] = TRY(size_of(file, max_pixels));
    RgbaImage image(width, height);
    const auto layout = direct_layout(file);
    TRY(layout ? read_directly(file, *layout, budget, image) : read_through_libtiff(file, image));
    return image;
}

Result<StoredSize> tiff_size(ByteSpan bytes, std::uint64_t max_pixels) {
    return size_of(TiffFile(bytes, budget_of(max_pixels)), max_pixels);
}

}  // namespace talvine::imaging::codecs
