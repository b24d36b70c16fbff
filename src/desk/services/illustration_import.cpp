/*
 * Brings pictures into the text as data URIs and gets their bytes back out. A picked file is read
 * under a size limit, then checked, decoded and encoded again as PNG on a background thread. The
 * way back accepts more image types than can be picked, and yields nothing instead of an error
 * when a step fails.
 */
#include "desk/services/illustration_import.hpp"

#include <QBuffer>

#include <algorithm>

#include "base/base64.hpp"
#include "base/unicode.hpp"
#include "desk/models/convert.hpp"
#include "desk/services/file_exchange.hpp"
#include "desk/services/host.hpp"
#include "desk/services/picture.hpp"
#include "prepare/markdown/illustrations.hpp"

namespace talvine::desk {
namespace {

constexpr qint64 kMaxPickedBytes = 12 << 20;
constexpr qint64 kMaxPickedPixels = 16'000'000;
// The bounds handed to the decoder, in pixels.
constexpr QSize kPreparedBounds{2000, 2000};
constexpr qsizetype kMaxPreparedBytes = 16 << 20;
constexpr std::size_t kMaxStoredBytes = 32 << 20;
// The extra 128 characters leave room for the head before the payload; the longest one accepted,
// as for jpeg, takes 23.
constexpr std::size_t kMaxDataUriLength = prepare::kMaxImagePayloadLength + 128;

const QStringList kPickedExtensions = {"png", "jpg", "jpeg", "webp", "gif", "bmp"};
/// TIFF cannot be picked, but Word documents bring it along.
constexpr std::string_view kStoredTypes[] = {"png", "jpg", "jpeg", "webp", "gif", "bmp", "tiff"};

// The head may be in any letter case but must match in full, so a URI with further parameters
// before ";base64," is refused. The result is a view into the caller's text and must not outlive
// it.
std::optional<std::string_view> payloadOf(std::string_view dataUri) {
    for (const std::string_view type : kStoredTypes) {
        const std::string head = "data:image/" + std::string(type) + ";base64,";
        if (equals_ignoring_ascii_case(dataUri.substr(0, head.size()), head)) {
            return dataUri.substr(head.size());
        }
    }
    return std::nullopt;
}

Outcome<std::string> toPngDataUri(const QByteArray& picture) {
    if (picture.isEmpty() || picture.size() > kMaxPickedBytes) return formatError("image-size");
    const QSize size = TRY(pictureSize(picture));
    // Checked before decoding, so that a small file with huge dimensions does not get that far.
    // The product needs 64 bits: 50,000 x 50,000 is 2,500,000,000, too much for a 32-bit int. A
    // picture of 4000 x 4000 just passes.
    if (qint64{size.width()} * size.height() > kMaxPickedPixels) return formatError("image-size");

    const QImage image = TRY(decodePicture(picture, kPreparedBounds));
    QBuffer png;
    if (!image.save(&png, "PNG")) return formatError("image-decode");
    // PNG is lossless and can outgrow the picked file, hence a limit of its own. Base64 then adds
    // a third, so 16 MiB become about 21.3 MiB of text.
    if (png.data().size() > kMaxPreparedBytes) return formatError("image-size");
    return "data:image/png;base64," + base64_encode(byteSpan(png.data()));
}

}  // namespace

std::optional<QByteArray> decodeImageData(std::string_view dataUri) {
    if (dataUri.size() > kMaxDataUriLength) return std::nullopt;
    const auto payload = payloadOf(dataUri);
    // A step that yields nothing makes the following ones yield nothing too, so one test at the
    // end covers them.
    const auto compact = payload ? prepare::compactImagePayload(*payload) : std::nullopt;
    const auto bytes = compact ? base64_decode(*compact) : std::nullopt;
    if (!bytes || bytes->empty() || bytes->size() > kMaxStoredBytes) return std::nullopt;
    return toQByteArray(ByteSpan(*bytes));
}

Task<Outcome<std::optional<Upload>>> pickIllustration() {
    const QStringList paths = co_await host().files.chooseFileToOpen(kPickedExtensions);
    // Cancelling is a success without a picture, not a failure.
    if (paths.isEmpty()) co_return std::nullopt;
    if (paths.size() != 1) co_return formatError("image-selection");
    CO_TRY(Upload picture, co_await readIllustrationFile(paths.front()));
    co_return std::optional(std::move(picture));
}

Task<Outcome<Upload>> readIllustrationFile(QString path) {
    Outcome<Upload> picture = co_await readUpload(path, kMaxPickedBytes);
    // The size failure keeps its own code; the other reading failures become one.
    if (!picture && picture.error().code == "too_large") co_return formatError("image-size");
    if (!picture) co_return formatError("image-unreadable");
    if (picture->bytes().isEmpty()) co_return formatError("image-empty");
    co_return std::move(picture);
}

Task<Outcome<std::string>> prepareIllustration(QByteArray picture) {
    return inBackground([picture] { return toPngDataUri(picture); });
}

}  // namespace talvine::desk
