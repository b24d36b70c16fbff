/*
 * Compares the desk's handling of pictures with that of the engine, using small images built in
 * memory. Photos must be shown upright as the engine decodes them, and the camera fields must be
 * found in PNG, JPEG and bare EXIF data alike. Illustrations go from picking through shrinking to
 * a data URI, and each reason for refusal has its own message.
 */
#include <gtest/gtest.h>

#include "core/export/exif.hpp"
#include "core/export/png.hpp"
#include "core/imaging/decode.hpp"
#include "desk/models/convert.hpp"
#include "desk/services/illustration_import.hpp"
#include "desk/services/paper_background.hpp"
#include "desk/services/picture.hpp"
#include "support/desk/test_desk.hpp"
#include "support/results.hpp"

namespace talvine::desk {
namespace {

using namespace test;

/// A 3 by 2 PNG whose pixels all differ.
QByteArray pngWithExif(ByteSpan exif) {
    // Six pixels with shades from 40 to 240 in steps of 40 fit into a byte without wrapping, so
    // every turn or mirroring gives a different picture.
    RgbaImage image(3, 2);
    std::uint8_t shade = 0;
    for (Rgba& pixel : image.pixels)
        pixel = {shade += 40, 0, 0, 255};
    return toQByteArray(ByteSpan(must(exporting::encode_page_png(exif, image))));
}

TEST(Picture, IsTurnedUprightAsTheEngineTurnsIt) {
    for (char orientation = 1; orientation <= 8; ++orientation) {
        // The byte ff occurs once in this data and marks the place of the orientation, so the
        // replacement changes nothing else.
        QByteArray exif =
            QByteArray::fromHex("49492a000800000001001201030001000000ff00000000000000");
        const QByteArray png = pngWithExif(byteSpan(exif.replace('\xff', orientation)));
        // The pixel limit of 6 is exactly 3 by 2, so the picture just fits.
        const RgbaImage expected = must(imaging::decode_image_limited(
            byteSpan(png), {.max_pixels = 6, .max_file_bytes = 1000}));
        const QImage shown = must(decodePicture(png)).convertToFormat(QImage::Format_RGBA8888);

        EXPECT_EQ(must(pictureSize(png)), QSize(expected.width, expected.height));
        // Six pixels of four bytes make 24. Rows of two or three such pixels need no padding, so
        // the buffer can be compared in one piece.
        EXPECT_EQ(as_text({shown.constBits(), 24}), as_text(expected.bytes())) << int{orientation};
    }
}

TEST(PaperCamera, FieldsComeFromThePhotosExif) {
    const auto camera = must(exporting::write_exif({}, {"Acme", "One", "50mm", 200}));
    const Fields expected{{"camera_make", "Acme"},
                          {"camera_model", "One"},
                          {"camera_lens", "50mm"},
                          {"camera_iso", "200"}};
    const QByteArray exif = toQByteArray(ByteSpan(camera.exif));
    // The length 6 is given because the literal contains zero bytes, at which a plain string would
    // end.
    const QByteArray segment = QByteArray("Exif\0\0", 6) + exif;
    // A JPEG segment's length includes its own two bytes, hence the +2, and is written with the
    // high byte first. Another segment comes before the EXIF one and has to be skipped.
    const QByteArray jpeg = QByteArray::fromHex("ffd8 ffd0 ffe1 0005 786d70 ffffe1") +
                            char((segment.size() + 2) >> 8) + char(segment.size() + 2) + segment;
    for (const QByteArray& file : {pngWithExif(camera.exif), jpeg, exif}) {
        EXPECT_EQ(paperCameraFields({"photo", file}), expected);
        // Files cut off after 20 bytes give no fields at all instead of an error or half a result.
        EXPECT_TRUE(paperCameraFields({"cut", file.left(20)}).empty());
    }
}

TEST(Illustration, IsShrunkToAPngOrRefused) {
    // Decodes the finished data URI again, so the size is that of the picture actually delivered.
    const auto preparedSize = [](int width, int height) {
        const std::string dataUri = must(prepareIllustration(blankPng(width, height)));
        return must(pictureSize(decodeImageData(dataUri).value()));
    };
    // The longer side is limited to 2000, so 301 is halved to 150.5 and rounded up to 151. Small
    // pictures are not enlarged, and a side never falls below one pixel: 2000/9000 of 1 is still
    // 1.
    EXPECT_EQ(preparedSize(4000, 301), QSize(2000, 151));
    EXPECT_EQ(preparedSize(120, 80), QSize(120, 80));
    EXPECT_EQ(preparedSize(1, 9000), QSize(1, 2000));
    // 4001 by 4000 is 16,004,000 pixels, which is refused instead of shrunk.
    EXPECT_EQ(messageOf(prepareIllustration(blankPng(4001, 4000))), "image-size");
    EXPECT_EQ(messageOf(prepareIllustration({})), "image-size");
    EXPECT_FALSE(finish(prepareIllustration("not a picture")));
}

TEST(Illustration, PickingRefusesFilesThatCannotBeUsed) {
    TestDesk desk;
    // One byte more than 12 MiB.
    desk.offerFile("huge.png", QByteArray((12 << 20) + 1, 'x'));
    EXPECT_EQ(messageOf(pickIllustration()), "image-size");
    desk.offerFile("empty.png", {});
    EXPECT_EQ(messageOf(pickIllustration()), "image-empty");
    // A directory can be chosen by path but not read as a file, which gives a different message
    // from an empty file.
    desk.host.filesToOpen = {desk.path()};
    EXPECT_EQ(messageOf(pickIllustration()), "image-unreadable");
    desk.host.filesToOpen = {"a.png", "b.png"};
    EXPECT_EQ(messageOf(pickIllustration()), "image-selection");
}

}  // namespace
}  // namespace talvine::desk
