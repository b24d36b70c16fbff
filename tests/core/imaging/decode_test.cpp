/*
 * Compares the image decoder with ImageMagick on files that ImageMagick writes from a small
 * gradient. Options go in as one string, the resulting bytes are decoded, and the reference reads
 * the same bytes for a comparison of the two images. Further tests cover orientation tags, a
 * bitmap built by hand, limits on pixels and bytes, truncated data and headers that claim huge
 * sizes. They need convert-im6 and exiftool to be installed.
 */
#include "core/imaging/decode.hpp"

#include <gtest/gtest.h>

#include "base/little_endian.hpp"
#include "base/strings.hpp"
#include "core/export/png.hpp"
#include "support/images.hpp"
#include "support/results.hpp"
#include "support/run_tool.hpp"

namespace talvine::imaging {
namespace {

using test::kImageLimits;
using test::must;

/// Has ImageMagick read `file` and write it with the given options and output format.
Bytes convert(ByteSpan file, std::string_view arguments) {
    // The lone - makes the tool read standard input and comes first, because the options act on
    // images already read. The string is split at blanks without regard to quotes, so no single
    // option can contain one.
    std::vector<std::string> command{"convert-im6", "-"};
    for (const std::string_view word : split(arguments, " "))
        command.emplace_back(word);
    return to_bytes(test::run_tool(command, file));
}

// Neither 37 nor 22 is a multiple of 8, so formats that code in blocks or pack several pixels into
// a byte must cope with partly filled blocks and padded rows.
Bytes sample_file(std::string_view arguments, bool opaque = true) {
    return convert(must(exporting::encode_png(test::gradient_image(37, 22, opaque))), arguments);
}

/// What ImageMagick sees in the first frame of a file.
RgbaImage reference_decode(ByteSpan file, std::uint32_t width, std::uint32_t height) {
    const Bytes samples =
        convert(file, "-delete 1--1 -auto-orient -colorspace sRGB -depth 8 rgba:-");
    RgbaImage image(width, height);
    // Raw samples carry no size, so the caller supplies it. Output of another length gives an
    // empty image.
    if (samples.size() != image.bytes().size()) return {};
    std::ranges::copy(samples, image.bytes().begin());
    return image;
}

std::string_view error_code(ByteSpan file, const ResourceLimits& limits = kImageLimits) {
    const auto result = decode_image_limited(file, limits);
    return result ? "ok" : result.error().code;
}

TEST(Decode, EveryKindOfFileAgreesWithAnotherDecoder) {
    const struct {
        std::string_view arguments;
        bool opaque = true;
        // 0 asks for an exact match. Kinds of file where the two decoders may round differently
        // get 1 or 2.
        int tolerance = 0;
    } cases[] = {
        {"-interlace PNG png32:-", false},
        {"png64:-", false},
        {"png8:-"},
        {"-colorspace Gray -define png:color-type=4 png:-", false},
        {"-monochrome png:-"},
        {"jpeg:-", true, 1},
        {"-interlace JPEG jpeg:-", true, 1},
        {"-colorspace Gray jpeg:-", true, 1},
        {"-colorspace CMYK jpeg:-", true, 2},
        {"gif:-"},
        {"-interlace GIF ( +clone -negate ) gif:-"},
        {"-define webp:lossless=true webp:-", false},
        {"webp:-", true, 1},
        {"-compress LZW tiff:-", false},
        {"-depth 16 -define tiff:endian=msb -define tiff:rows-per-strip=5 tiff:-", false},
        {"-interlace Plane -define tiff:tile-geometry=16x16 tiff:-"},
        {"-depth 32 -define quantum:format=floating-point -compress Zip tiff:-", true, 1},
        {"-colorspace Gray tiff:-", false, 1},
        {"-colorspace CMYK tiff:-", true, 2},
        {"-type Palette tiff:-", true, 1},
        {"-monochrome -compress Group4 tiff:-"},
        {"bmp:-", false},
        {"bmp2:-"},
        {"-colors 200 -compress RLE bmp3:-"},
        {"-colors 16 -compress None bmp3:-"},
        {"-monochrome bmp3:-"},
        {"-define bmp:subtype=RGB565 bmp:-", true, 1},
    };
    for (const auto& [arguments, opaque, tolerance] : cases) {
        SCOPED_TRACE(arguments);
        const Bytes file = sample_file(arguments, opaque);
        const RgbaImage image = must(decode_image_limited(file, kImageLimits));
        EXPECT_LE(test::max_difference(image, reference_decode(file, 37, 22)), tolerance);
    }
}

TEST(Decode, TransparentGifPixelsAndAnimatedWebpFramesAreRead) {
    const Bytes gif = sample_file("-alpha set -region 5x5+0+0 -alpha transparent +region gif:-");
    const RgbaImage image = must(decode_image_limited(gif, kImageLimits));
    EXPECT_EQ(image.at(2, 2).a, 0);
    EXPECT_EQ(image.at(9, 9).a, 255);

    // The second frame is the negative of the first, so an image equal to the gradient shows that
    // the first one was taken.
    const Bytes webp = sample_file("( +clone -negate ) -define webp:lossless=true webp:-");
    EXPECT_EQ(must(decode_image_limited(webp, kImageLimits)), test::gradient_image(37, 22, true));
}

TEST(Decode, EveryOrientationComesOutUpright) {
    for (const char* format : {"jpeg:-", "-type Palette tiff:-"}) {
        const Bytes plain = sample_file(format);
        for (int orientation = 1; orientation <= 8; ++orientation) {
            const Bytes file = to_bytes(test::run_tool(
                {"exiftool", "-Orientation#=" + std::to_string(orientation), "-"}, plain));
            const RgbaImage image = must(decode_image_limited(file, kImageLimits));
            // Orientations 5 to 8 swap the axes, so the upright image is 22 wide and 37 high.
            const RgbaImage expected =
                orientation <= 4 ? reference_decode(file, 37, 22) : reference_decode(file, 22, 37);
            EXPECT_LE(test::max_difference(image, expected), 1) << format << orientation;
        }
    }
}

TEST(Decode, FourBitRunsSkipsAndLiteralsOfBmp) {
    Bytes file = to_bytes("BM");
    // Sizes and offsets, 5 × 2 pixels, 4 bits in run-length coding, and a black and a red entry.
    for (const std::uint32_t word : {0, 0, 62, 40, 5, 2, 0x40001, 2, 0, 0, 0, 2, 0, 0, 0xFF0000}) {
        // The signature and 15 words make 2 + 60 = 62 bytes, the data offset given in the third
        // word. 0x40001 stores two 16-bit fields at once, 1 plane and 4 bits per pixel.
        little_endian::append(file, word);
    }
    // The lower row comes first: a run of 5 that alternates between entries 1 and 0, then the end
    // of the row. In the upper row 0 2 2 0 skips two pixels, 0 3 copies the entries 1, 1, 0, and 0
    // 1 ends the image. From the top that reads ..##. and then #.#.#.
    append(file, Bytes{5, 0x10, 0, 0, 0, 2, 2, 0, 0, 3, 0x11, 0x00, 0, 1});
    const RgbaImage image = must(decode_image_limited(file, kImageLimits));
    std::string red;
    for (const Rgba pixel : image.pixels)
        red += pixel.r == 255 ? '#' : '.';
    EXPECT_EQ(red, "..##.#.#.#");
}

TEST(Decode, LimitsAndDamageAreReportedForEveryFormat) {
    for (const char* format : {"-strip png:-", "jpeg:-", "gif:-", "webp:-", "tiff:-", "bmp:-"}) {
        SCOPED_TRACE(format);
        const Bytes file = sample_file(format);
        // Exactly 37 × 22 = 814 pixels and the exact file size must pass, so both limits are
        // inclusive. One less of either is refused with a code of its own.
        EXPECT_EQ(error_code(file, {.max_pixels = 37 * 22, .max_file_bytes = file.size()}), "ok");
        EXPECT_EQ(error_code(file, {.max_pixels = 37 * 22 - 1, .max_file_bytes = file.size()}),
                  "image_limit");
        EXPECT_EQ(error_code(file, {.max_pixels = 37 * 22, .max_file_bytes = file.size() - 1}),
                  "upload_limit");
        for (const std::size_t kept :
             {std::size_t{0}, std::size_t{13}, file.size() / 2, file.size() * 2 / 3}) {
            EXPECT_EQ(error_code(ByteSpan(file).first(kept)), "invalid_image") << kept;
        }
    }
}

TEST(Decode, TheSizeOfEveryKindOfFileIsReadAndLimitedAsDecodingWould) {
    const auto size_outcome = [](ByteSpan file, const ResourceLimits& limits) {
        const auto size = read_image_size_limited(file, limits);
        if (!size) return std::string(size.error().code);
        return std::to_string(size->width) + "x" + std::to_string(size->height);
    };
    for (const char* format :
         {"-strip png:-", "-interlace JPEG jpeg:-", "gif:-", "webp:-",
          "( +clone -negate ) -define webp:lossless=true webp:-", "tiff:-", "bmp:-"}) {
        SCOPED_TRACE(format);
        const Bytes file = sample_file(format);
        const ResourceLimits exact{.max_pixels = 37 * 22, .max_file_bytes = file.size()};
        EXPECT_EQ(size_outcome(file, exact), "37x22");
        EXPECT_EQ(size_outcome(file, {.max_pixels = 37 * 22 - 1, .max_file_bytes = file.size()}),
                  "image_limit");
        EXPECT_EQ(size_outcome(file, {.max_pixels = 37 * 22, .max_file_bytes = file.size() - 1}),
                  "upload_limit");
        // Ten bytes already hold the size of a GIF, in bytes 6 to 9, yet a file cut there is
        // refused like the others.
        EXPECT_EQ(size_outcome(ByteSpan(file).first(10), exact), "invalid_image");
    }
}

TEST(Decode, AHugeHeaderIsRefusedBeforeAnyAllocation) {
    Bytes bmp = sample_file("bmp:-");
    // Bytes 18 to 25 of a BMP hold width and height. Filled with 0x7F, each becomes 2139062143,
    // which is still positive as a signed number, and their product is far beyond 32 bits.
    std::fill_n(bmp.begin() + 18, 8, 0x7F);
    EXPECT_EQ(test::outcome(decode_image_limited(bmp, kImageLimits)),
              "image_limit: 解码图片尺寸超出限制");

    Bytes jpeg = sample_file("jpeg:-");
    // FF C0 opens the baseline frame header. Two bytes of length and one of precision follow, so
    // height and width begin 5 bytes after the start of the marker, and both become 65535.
    std::fill_n(jpeg.begin() + as_text(jpeg).find("\xFF\xC0") + 5, 4, 0xFF);
    EXPECT_EQ(error_code(jpeg), "image_limit");
}

}  // namespace
}  // namespace talvine::imaging
