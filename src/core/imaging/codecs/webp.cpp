/*
 * Decodes a WebP held in memory to RGBA, or reads its size. read_features comes first on both
 * paths, so the pixel limit is applied before the image is allocated. A still picture is then
 * decoded straight into the image, while an animated one goes through the animation decoder, of
 * which the first frame is kept.
 */
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>

#include "core/imaging/codecs/codecs.hpp"

namespace talvine::imaging::codecs {
namespace {

bool decode_still(ByteSpan bytes, RgbaImage& image) {
    const auto out = image.bytes();
    const auto stride = static_cast<int>(image.row(0).size_bytes());
    // libwebp writes into the image's own memory and returns null if the data is damaged or the
    // buffer too small.
    return WebPDecodeRGBAInto(bytes.data(), bytes.size(), out.data(), out.size(), stride) !=
           nullptr;
}

bool decode_first_frame(ByteSpan bytes, RgbaImage& image) {
    const WebPData data{bytes.data(), bytes.size()};
    // Without options the decoder gives the whole canvas as straight RGBA.
    const std::unique_ptr<WebPAnimDecoder, decltype(&WebPAnimDecoderDelete)> decoder(
        WebPAnimDecoderNew(&data, nullptr), WebPAnimDecoderDelete);
    std::uint8_t* canvas = nullptr;
    int timestamp = 0;
    // The canvas belongs to the decoder and is valid until the next frame or its deletion, so it
    // is copied out before this function returns.
    if (!decoder || !WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp)) return false;
    // The sizes agree because, for an animation, the features give the canvas size from which the
    // image was made.
    std::memcpy(image.bytes().data(), canvas, image.bytes().size());
    return true;
}

Result<WebPBitstreamFeatures> read_features(ByteSpan bytes, std::uint64_t max_pixels) {
    WebPBitstreamFeatures features{};
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) {
        return invalid_image("Damaged WebP header");
    }
    TRY(check_pixel_budget(features.width, features.height, max_pixels));
    return features;
}

}  // namespace

Result<RgbaImage> decode_webp(ByteSpan bytes, std::uint64_t max_pixels) {
    const WebPBitstreamFeatures features = TRY(read_features(bytes, max_pixels));
    RgbaImage image(features.width, features.height);
    const bool decoded =
        features.has_animation ? decode_first_frame(bytes, image) : decode_still(bytes, image);
    if (!decoded) return invalid_image("Damaged or truncated WebP data");
    return image;
}

Result<StoredSize> webp_size(ByteSpan bytes, std::uint64_t max_pixels) {
    const WebPBitstreamFeatures features = TRY(read_features(bytes, max_pixels));
    return StoredSize{static_cast<std::uint32_t>(features.width),
                      static_cast<std::uint32_t>(features.height)};
}

}  // namespace talvine::imaging::codecs
