/*
 * Measures and decodes encoded pictures with Qt but applies the EXIF orientation itself. Both
 * entry points first read the picture as it is stored, then look up the tag in the same bytes and
 * turn the size or the pixels upright. If the reader gets no size or no image, its error text
 * becomes the failure.
 */
#include "desk/services/picture.hpp"

#include <QBuffer>
#include <QImageReader>

#include "base/numeric.hpp"
#include "core/imaging/exif_reader.hpp"
#include "desk/models/convert.hpp"

namespace talvine::desk {
namespace {

/// What turns a picture upright: first a mirror image if `mirrored`, then a clockwise rotation.
struct Orientation {
    bool mirrored = false;
    int degrees = 0;

    // A quarter turn exchanges width and height: 270 % 180 is 90, while 180 % 180 is 0.
    bool swapsSides() const { return degrees % 180 != 0; }
};

/// By the value of the EXIF tag, from 1.
constexpr Orientation kOrientations[] = {{false, 0},  {true, 0},   {false, 180}, {true, 180},
                                         {true, 270}, {false, 90}, {true, 90},   {false, 270}};

/// Qt would honour the tag only in JPEG and TIFF files; the engine does so in every format.
Orientation orientationOf(const QByteArray& picture) {
    const std::size_t value =
        imaging::ExifReader(byteSpan(picture)).u16(imaging::kExifOrientation).value_or(1);
    // Tag 6 picks entry 5, a turn by 90 degrees, so a picture stored as 4000 x 3000 counts as 3000
    // x 4000. A value outside 1 to 8 leaves it unturned.
    return value >= 1 && value <= std::size(kOrientations) ? kOrientations[value - 1]
                                                           : Orientation();
}

class PictureReader {
public:
    explicit PictureReader(const QByteArray& picture) {
        buffer_.setData(picture);
        // Must stay off, or a JPEG would be turned twice: here by Qt and again by the callers.
        reader_.setAutoTransform(false);
        reader_.setDevice(&buffer_);
    }

    Outcome<QSize> size() {
        const QSize size = reader_.size();
        if (size.isEmpty()) return formatError(reader_.errorString());
        return size;
    }

    Outcome<QImage> read() {
        QImage image = reader_.read();
        if (image.isNull()) return formatError(reader_.errorString());
        return image;
    }

private:
    // Declared before the reader, which keeps a pointer to it, and so destroyed after it.
    QBuffer buffer_;
    QImageReader reader_;
};

QImage shrunkToFit(const QImage& image, QSize bounds) {
    // The tighter side decides: 4000 x 3000 in 1000 x 1000 gives 0.25 and 0.33, so the result is
    // 1000 x 750.
    const double factor = min_of(static_cast<double>(bounds.width()) / image.width(),
                                 static_cast<double>(bounds.height()) / image.height());
    if (factor >= 1) return image;
    // At least 1, because a very flat picture could otherwise round to a side of 0 and become a
    // null image.
    const auto scaled = [&](int side) { return std::max(1, round_to<int>(side * factor)); };
    return image.scaled(scaled(image.width()), scaled(image.height()), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

}  // namespace

Outcome<QSize> pictureSize(const QByteArray& picture) {
    const QSize stored = TRY(PictureReader(picture).size());
    return orientationOf(picture).swapsSides() ? stored.transposed() : stored;
}

Outcome<QImage> decodePicture(const QByteArray& picture, QSize bounds) {
    QImage image = TRY(PictureReader(picture).read());
    const Orientation orientation = orientationOf(picture);
    if (bounds.isValid()) {
        // Shrinking comes before turning, so the bounds are swapped to match the stored sides.
        image = shrunkToFit(image, orientation.swapsSides() ? bounds.transposed() : bounds);
    }
    if (orientation.mirrored) image.mirror(true, false);
    return image.transformed(QTransform().rotate(orientation.degrees));
}

}  // namespace talvine::desk
