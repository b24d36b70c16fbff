/*
 * Prepares a photo of paper as a background and reads camera details from its EXIF block.
 * Measuring runs on a background thread; the camera fields are read on the caller's and remembered
 * for as long as the photo's data lives.
 */
#include "desk/services/paper_background.hpp"

#include <map>

#include "core/imaging/exif_reader.hpp"
#include "desk/models/convert.hpp"
#include "desk/models/settings.hpp"
#include "desk/services/picture.hpp"

namespace talvine::desk {
namespace {

using imaging::ExifDirectory;
using imaging::ExifTag;

constexpr qint64 kMaxCorrectedPixels = 32'000'000;
constexpr std::size_t kShortestFile = 12;
/// A TIFF file is its own block. Of a larger one only the start is used, where its directories are.
constexpr std::size_t kLongestBlock = 64 << 20;
constexpr std::size_t kLongBlockPrefix = 16 << 20;

constexpr std::pair<const char*, ExifTag> kNameTags[] = {
    {"camera_make", {ExifDirectory::Tiff, 271}},
    {"camera_model", {ExifDirectory::Tiff, 272}},
    {"camera_lens", {ExifDirectory::Exif, 42036}},
};
constexpr ExifTag kIsoTag{ExifDirectory::Exif, 34855};

Outcome<PreparedPaper> measure(const Upload& photo, std::optional<QSize> correctedSize) {
    const QSize size = TRY(pictureSize(photo.bytes()));
    if (correctedSize) {
        // A corrected photo must have exactly the announced size. 8000 x 4000 pixels are
        // 32,000,000 and just pass.
        if (size != *correctedSize || qint64{size.width()} * size.height() > kMaxCorrectedPixels) {
            return formatError("Invalid corrected background dimensions");
        }
        // The decoded picture is dropped; decoding merely proves that the data can be read.
        // Without a corrected size the photo is measured but not decoded.
        TRY(decodePicture(photo.bytes()));
    }
    return PreparedPaper{photo, size.height(), size.width()};
}

Fields readCameraFields(const QByteArray& file) {
    // Without a block the reader gets an empty span.
    const imaging::ExifReader exif(paperExifSource(byteSpan(file)).value_or(ByteSpan()));
    Fields fields;
    for (const auto& [key, tag] : kNameTags) {
        const QString name = toQString(exif.text(tag).value_or(""));
        if (!name.isEmpty() && Settings::validCameraValue(key, name)) fields.set(key, name);
    }
    // An absent value compares as not greater than zero, so it is left out just like a zero.
    if (const auto iso = exif.u16(kIsoTag); iso > 0) {
        fields.set("camera_iso", QString::number(*iso));
    }
    return fields;
}

}  // namespace

Task<Outcome<PreparedPaper>> preparePaperBackground(Upload photo,
                                                    std::optional<QSize> correctedSize) {
    return inBackground([photo, correctedSize] { return measure(photo, correctedSize); });
}

std::optional<ByteSpan> paperExifSource(ByteSpan file) {
    if (file.size() < kShortestFile) return std::nullopt;
    const ByteSpan block = imaging::find_exif_block(file);
    if (block.empty()) return std::nullopt;
    // A block of 64 MiB is kept whole, while one of 65 MiB is cut to its first 16. The result is a
    // view into the file and must not outlive it.
    return block.size() > kLongestBlock ? block.first(kLongBlockPrefix) : block;
}

Fields paperCameraFields(const Upload& photo) {
    // Weak keys do not keep a photo alive. They are ordered by owner, which stays stable after
    // expiry, so the map keeps its order until the expired ones are erased. No lock guards it, so
    // calls must not overlap.
    static std::map<std::weak_ptr<const void>, Fields, std::owner_less<>> cache;
    std::erase_if(cache, [](const auto& entry) { return entry.first.expired(); });
    const auto [entry, added] = cache.try_emplace(photo.identity());
    // A photo without camera details is remembered too, with no fields, and is not searched again.
    if (added) entry->second = readCameraFields(photo.bytes());
    return entry->second;
}

}  // namespace talvine::desk
