/*
 * Turns encoded pages into masks, screen images and finished PNGs. There are two routes from the
 * same page and look: compositeInkPage decodes, colours and encodes at full size in the
 * background, while the screen gets a shaped mask and a tint to paint with. A decoding or encoding
 * failure is passed on to the caller as an Outcome.
 */
#include "desk/preview/page/ink_compositing.hpp"

#include <limits>

#include "base/numeric.hpp"
#include "core/export/png.hpp"
#include "core/fine_edit/apply.hpp"
#include "core/imaging/decode.hpp"
#include "desk/models/convert.hpp"

namespace talvine::desk {
namespace {

/// Generous, since a glyph atlas can be several times the size of its page.
constexpr ResourceLimits kDecodeLimits{.max_pixels = 400'000'000,
                                       .max_file_bytes = std::numeric_limits<int>::max()};

Outcome<QByteArray> inkPagePng(const InkPage& page, const InkLook& look) {
    RgbaImage paper = TRY(decodeInkImage(page.paper));
    InkMask mask = TRY(decodeInkMask(page));
    return encodePagePng(
        *render::ink::colorize_ink(std::move(paper), std::move(mask), toEngineLook(look), {}),
        page);
}

}  // namespace

// Takes 0xAARRGGBB apart: 0x80FF0000 gives red 255, green 0, blue 0 and alpha 128.
Rgba toRgba(std::uint32_t argb) {
    const auto byte = [argb](int shift) { return static_cast<std::uint8_t>(argb >> shift); };
    return {byte(16), byte(8), byte(0), byte(24)};
}

render::ink::InkLook toEngineLook(const InkLook& look) {
    return {toRgba(look.color), saturate_cast<std::uint8_t>(look.opacity), look.thickness,
            look.softness};
}

Outcome<RgbaImage> decodeInkImage(const QByteArray& png) {
    return toOutcome(imaging::decode_image_limited(byteSpan(png), kDecodeLimits),
                     Failure::Kind::Format);
}

Outcome<InkMask> decodeInkMask(const QByteArray& png, std::uint8_t Rgba::*channel) {
    const RgbaImage image = TRY(decodeInkImage(png));
    InkMask mask(image.width, image.height);
    std::ranges::transform(image.pixels, mask.pixels.begin(), channel);
    return mask;
}

Outcome<InkMask> decodeInkMask(const InkPage& page) {
    if (!page.ink) return formatError("The page has no ink layer");
    return decodeInkMask(*page.ink);
}

InkMask shapeInkAlpha(InkMask mask, double thickness, double softness) {
    // Only a cancellation could make it fail.
    return *render::ink::adjust_coverage(std::move(mask), thickness, softness, {});
}

QImage toScreenImage(RgbaImage pixels) {
    // The QImage only borrows these pixels, so they stay on the heap until its cleanup function
    // deletes them. The conversion to another format makes an image with pixels of its own, which
    // can outlive them.
    auto* owned = new RgbaImage(std::move(pixels));
    const auto release = [](void* image) { delete static_cast<RgbaImage*>(image); };
    QImage image(owned->bytes().data(), saturate_cast<int>(owned->width),
                 saturate_cast<int>(owned->height), QImage::Format_RGBA8888, release, owned);
    // A null image has not taken the pixels over, so its cleanup will not run.
    if (image.isNull()) release(owned);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage toScreenImage(const InkMask& mask) {
    const int width = saturate_cast<int>(mask.width);
    // The row length is passed because mask rows are packed: QImage would otherwise take rows of 5
    // bytes as padded to 8. The copy is needed since the mask's pixels are borrowed and may go
    // before the image does.
    return QImage(mask.pixels.data(), width, saturate_cast<int>(mask.height), width,
                  QImage::Format_Alpha8)
        .copy();
}

Outcome<QByteArray> encodePagePng(const RgbaImage& pixels, const InkPage& page) {
    const ByteSpan exif = page.cameraExif ? byteSpan(*page.cameraExif) : ByteSpan();
    const Bytes png =
        TRY(toOutcome(exporting::encode_page_png(exif, pixels), Failure::Kind::Format));
    return toQByteArray(png);
}

Task<Outcome<QByteArray>> compositeInkPage(InkPagePtr page, InkLook look) {
    // The work holds its own page pointer and look, so a look set later does not change a PNG
    // already under way.
    return inBackground([page = std::move(page), look] { return inkPagePng(*page, look); });
}

QColor composeInkColor(const InkLook& look) {
    QColor color = QColor::fromRgba(look.color);
    // Opacity is a percentage on top of the colour's own alpha: an alpha of 0.5 at opacity 50
    // gives 0.25.
    color.setAlphaF(color.alphaF() * static_cast<float>(look.opacity) / 100);
    return color;
}

InkLook fineInkLook(const FineGlyph& glyph, const InkLook& pageLook) {
    constexpr Rgba kPencil = fine_edit::kIllustrationLook.color;
    // An illustration takes only the pencil's colour, which qRgb makes opaque. Its other settings
    // are InkLook's defaults, not the page's.
    return glyph.illustration ? InkLook{.color = qRgb(kPencil.r, kPencil.g, kPencil.b)} : pageLook;
}

}  // namespace talvine::desk
