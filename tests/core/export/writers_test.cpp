/*
 * Writes PNG, EXIF, JPEG and PDF data and lets other programs judge it: pngcheck, exiftool, qpdf,
 * pdfinfo and pdftoppm. Where pixels matter, they are also read back and compared with the image.
 * Camera data passes through write_exif, whose block goes into a PNG page and whose summary goes
 * into a PDF. The pictures come mostly from noise(), which repeats exactly from run to run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "core/export/exif.hpp"
#include "core/export/jpeg.hpp"
#include "core/export/pdf.hpp"
#include "core/export/png.hpp"
#include "core/imaging/decode.hpp"
#include "support/images.hpp"
#include "support/results.hpp"
#include "support/run_tool.hpp"
#include "support/temp_dir.hpp"

namespace talvine::exporting {
namespace {

using test::must;
using test::run_tool;
using testing::AllOf;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

/// Does not compress, and so fills several output buffers and chunks.
RgbaImage noise(std::uint32_t width, std::uint32_t height) {
    RgbaImage image(width, height);
    // The generator starts from its default seed, so equal sizes give equal pictures. Alpha is
    // random as well as colour.
    std::ranges::generate(image.bytes(), std::minstd_rand());
    return image;
}

/// A JPEG that exiftool has given these tags.
Bytes photo_with(std::vector<std::string> tags) {
    tags.insert(tags.begin(), "exiftool");
    // A dash as the file name makes exiftool read the photo from standard input and write the
    // result to standard output.
    tags.emplace_back("-");
    return to_bytes(run_tool(tags, must(encode_jpeg(noise(8, 8), 75))));
}

/// The file's path, once qpdf has found nothing wrong with it.
std::string checked_pdf(const test::TempDir& directory, const Bytes& pdf) {
    const std::string path = directory.write("pages.pdf", as_text(pdf));
    run_tool({"qpdf", "--check", path});
    return path;
}

/// Noise whose every pixel is opaque.
RgbaImage opaque_noise(std::uint32_t width, std::uint32_t height) {
    RgbaImage image = noise(width, height);
    for (Rgba& pixel : image.pixels)
        pixel.a = 255;
    return image;
}

TEST(Png, DecodesToTheExactPixelsWithoutAlphaWhereAllAreOpaque) {
    RgbaImage last_pixel_translucent = opaque_noise(300, 200);
    // A single pixel one step short of opaque, and the last one at that, must keep the alpha
    // channel.
    last_pixel_translucent.pixels.back().a = 254;
    std::vector<std::pair<RgbaImage, std::string>> cases{
        {noise(1, 1), "RGB+alpha"},           {noise(700, 500), "RGB+alpha"},
        {RgbaImage(300, 200), "RGB+alpha"},   {last_pixel_translucent, "RGB+alpha"},
        {opaque_noise(1, 1), "24-bit RGB"},   {opaque_noise(700, 500), "24-bit RGB"},
        {opaque_noise(301, 3), "24-bit RGB"}, {RgbaImage(300, 200, kOpaqueWhite), "24-bit RGB"}};
    // Pixels are read four at a time, and a row of 301 ends on one alone: one translucent pixel
    // in each place.
    for (const std::uint32_t x : {4, 5, 6, 7, 300}) {
        // Columns 4 to 7 cover the four places in a group, and 300 is the pixel left over after 75
        // groups.
        RgbaImage one_translucent = opaque_noise(301, 3);
        one_translucent.at(x, 1).a = 0;
        cases.emplace_back(std::move(one_translucent), "RGB+alpha");
    }
    for (const auto& [image, colours] : cases) {
        const Bytes png = must(encode_png(image));
        EXPECT_THAT(run_tool({"pngcheck", "-v"}, png),
                    AllOf(HasSubstr("No errors"), HasSubstr(colours), Not(HasSubstr("eXIf"))))
            << image.width << "x" << image.height;
        // The comparison includes the colour under an alpha of zero, so the encoder must not clear
        // it.
        EXPECT_EQ(must(imaging::decode_image_limited(png, test::kImageLimits)), image);
    }
    EXPECT_EQ(encode_png({}).error().code, "encode_failed");
}

TEST(Exif, ThePhotoBeatsTheSettingsWhichFillItsGaps) {
    // TIFF data may be little-endian (II) or big-endian (MM), and both must read alike.
    for (const std::string order : {"II", "MM"}) {
        const Bytes photo =
            photo_with({"-ExifByteOrder=" + order, "-Make=Lumen", "-Model=相机", "-FocalLength=50",
                        "-ExposureTime=1/60", "-FNumber=inf", "-ISO=100 200", "-Artist=private"});
        // Both sources name a make, and the photo wins. Its model is not ASCII and its ISO holds
        // two values, so X1 and 200 come from the settings and are listed as user supplied. The
        // infinite FNumber has no substitute and is left out.
        const ExifResult camera = must(
            write_exif(photo, {.camera_make = "Other", .camera_model = "X1", .camera_iso = 200}));
        const std::string description =
            "Paper background camera information. User supplied: Model, ISO.";
        EXPECT_EQ(
            camera.summary,
            description + " Make=Lumen, Model=X1, ISO=200, FocalLength=50/1, ExposureTime=1/60");

        const Bytes page = must(encode_page_png(camera.exif, noise(4, 4)));
        EXPECT_THAT(run_tool({"pngcheck", "-v"}, page), HasSubstr("eXIf"));
        // All EXIF tags are compared, so one copied along from the photo, such as Artist, would
        // show as an extra line.
        EXPECT_EQ(run_tool({"exiftool", "-S", "-EXIF:all", "-"}, page),
                  "ImageDescription: " + description +
                      "\nMake: Lumen\nModel: X1\nSoftware: Talvine\n"
                      "ExposureTime: 1/60\nISO: 200\nFocalLength: 50.0 mm\n");
    }
}

TEST(Exif, MissingOrDamagedDataIsNoError) {
    const ExifResult nothing = must(write_exif(as_bytes("not an image"), {}));
    EXPECT_TRUE(nothing.exif.empty());
    EXPECT_EQ(nothing.summary, "");

    const Bytes block = must(write_exif({}, {.camera_make = "Lumen", .camera_lens = "Wide"})).exif;
    // The block is fed back with each byte in turn set to 0xFF, and cut off at each length from
    // zero up. Only success is required; what is read from the damaged data is left open.
    for (std::size_t i = 0; i < block.size(); ++i) {
        Bytes damaged = block;
        damaged[i] = 0xFF;
        EXPECT_TRUE(write_exif(damaged, {}));
        EXPECT_TRUE(write_exif(ByteSpan(block).first(i), {}));
    }
}

TEST(Exif, BadSettingsAreNamed) {
    // An absent field is fine but an empty one is refused. A make may have 96 characters, not 97,
    // and where the ISO is wrong too, the make is the one named.
    const std::pair<CameraInput, std::string> cases[] = {
        {{.camera_make = std::string(96, 'x'), .camera_iso = 1}, "ok"},
        {{.camera_make = std::string(97, 'x'), .camera_iso = 0}, "invalid_parameter: camera_make"},
        {{.camera_make = ""}, "invalid_parameter: camera_make"},
        {{.camera_model = "   "}, "invalid_parameter: camera_model"},
        {{.camera_lens = "a\tb"}, "invalid_parameter: camera_lens"},
        {{.camera_lens = "é"}, "invalid_parameter: camera_lens"},
        {{.camera_iso = 0}, "invalid_parameter: camera_iso"},
    };
    for (const auto& [camera, expected] : cases)
        EXPECT_EQ(test::outcome(write_exif({}, camera)), expected);
}

TEST(Pdf, LosslessPagesKeepTheirSamplesAndTheCameraSummaryAlsoWhenTakenPageByPage) {
    const RgbaImage images[] = {noise(30, 20), noise(300, 400), noise(1, 1)};
    // Parentheses and the backslash have a meaning of their own in a PDF string, so they must be
    // escaped to reach pdfinfo unchanged.
    const ExifResult camera{.summary = "Make=a) \\(b"};
    PdfPages whole = PdfPages::new_lossless();
    PdfPages taken = PdfPages::new_lossless();
    Bytes pdf;
    for (const RgbaImage& image : images) {
        must(add_pdf_page(whole, image));
        must(add_pdf_page(taken, image));
        append(pdf, taken.take_written());
    }
    append(pdf, write_pdf(std::move(taken), camera));
    // The pieces taken after each page, plus the rest from write_pdf, must equal the file written
    // in one go. That holds only if file offsets count the bytes already taken.
    EXPECT_TRUE(pdf == write_pdf(std::move(whole), camera));
    const test::TempDir directory;
    const std::string path = checked_pdf(directory, pdf);

    EXPECT_THAT(run_tool({"pdfinfo", path}),
                AllOf(ContainsRegex("Pages: +3"), ContainsRegex("Producer: +Talvine"),
                      HasSubstr("Make=a) \\(b"), HasSubstr("30 x 20 pts")));
    std::string rgb;
    for (const Rgba pixel : images[1].pixels)
        rgb += as_text(std::array{pixel.r, pixel.g, pixel.b});
    // Object 7 is the second page's image, a number that moves if pages take more or fewer
    // objects. Its samples are RGB without alpha, 300 × 400 × 3 = 360,000 bytes.
    EXPECT_TRUE(run_tool({"qpdf", "--show-object=7", "--filtered-stream-data", path}) == rgb);
}

TEST(Pdf, JpegPagesFillThePageAndSurviveAFailedOne) {
    const RgbaImage image = test::gradient_image(120, 90, true);
    PdfPages pages;
    // JPEG stores the width in 16 bits, so 70,000 cannot be written. The failure must leave no
    // trace: the next page still becomes object 3 in the Kids array.
    EXPECT_EQ(add_pdf_page(pages, RgbaImage(70'000, 1)).error().code, "encode_failed");
    must(add_pdf_page(pages, image));
    must(add_pdf_page(pages, noise(500, 500)));
    const Bytes pdf = write_pdf(std::move(pages), {});
    EXPECT_THAT(as_text(pdf), AllOf(HasSubstr("/DCTDecode"), HasSubstr("/Kids [3 0 R 6 0 R]"),
                                    Not(HasSubstr("/Info"))));

    const test::TempDir directory;
    // At 72 dots per inch a point is a pixel, so the first page renders at the image's own 120 by
    // 90 and can be compared directly. JPEG is lossy, hence the tolerance of 10.
    const std::string png =
        run_tool({"pdftoppm", "-r", "72", "-singlefile", "-png", checked_pdf(directory, pdf)});
    EXPECT_LE(test::max_difference(
                  must(imaging::decode_image_limited(as_bytes(png), test::kImageLimits)), image),
              10);
}

TEST(Pdf, APictureCanBeGivenItsPrintSize) {
    const Bytes jpeg = must(encode_jpeg(noise(16, 16), 96));
    PdfPages pages;
    // The page size comes from the two point fields, not from the 16 pixels: 595.28 by 841.89
    // points is 210 by 297 mm.
    pages.add_picture({.data = jpeg,
                       .pixel_width = 16,
                       .pixel_height = 16,
                       .page_width_points = 595.28,
                       .page_height_points = 841.89});
    const test::TempDir directory;
    EXPECT_THAT(run_tool({"pdfinfo", checked_pdf(directory, std::move(pages).finish({}))}),
                HasSubstr("(A4)"));
}

}  // namespace
}  // namespace talvine::exporting
