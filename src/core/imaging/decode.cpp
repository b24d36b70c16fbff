/*
 * Picks a codec by a file's first bytes and uses it to decode the picture or read its size. Both
 * limited entry points go through codec_within, which checks the file size and then the signature,
 * and the codec gets the pixel limit. Decoding ends by turning the picture upright from its EXIF
 * orientation, so the codecs must hand over the pixels as stored, or they would be turned twice.
 */
#include "core/imaging/decode.hpp"

#include <array>
#include <string_view>

#include "core/imaging/codecs/codecs.hpp"
#include "core/imaging/exif_reader.hpp"
#include "core/imaging/operations.hpp"

namespace talvine::imaging {
namespace {

using namespace std::string_view_literals;

struct Codec {
    ImageFormat format;
    /// The first bytes of a file; '?' stands for any byte.
    std::string_view signature;
    Result<RgbaImage> (*decode)(ByteSpan bytes, std::uint64_t max_pixels);
    Result<codecs::StoredSize> (*size)(ByteSpan bytes, std::uint64_t max_pixels);
};

// The TIFF signatures need the sv suffix: as plain literals they would end at their zero byte, so
// "II*\0" would match on three bytes instead of four. No signature here is the start of another,
// so the order does not affect the match.
constexpr std::array<Codec, 8> kCodecs{{
    {ImageFormat::Png, "\x89PNG\r\n\x1A\n", codecs::decode_png, codecs::png_size},
    {ImageFormat::Jpeg, "\xFF\xD8\xFF", codecs::decode_jpeg, codecs::jpeg_size},
    {ImageFormat::Gif, "GIF87a", codecs::decode_gif, codecs::gif_size},
    {ImageFormat::Gif, "GIF89a", codecs::decode_gif, codecs::gif_size},
    {ImageFormat::Webp, "RIFF????WEBP", codecs::decode_webp, codecs::webp_size},
    {ImageFormat::Tiff, "II*\0"sv, codecs::decode_tiff, codecs::tiff_size},
    {ImageFormat::Tiff, "MM\0*"sv, codecs::decode_tiff, codecs::tiff_size},
    {ImageFormat::Bmp, "BM", codecs::decode_bmp, codecs::bmp_size},
}};

const Codec* find_codec(ByteSpan bytes) {
    const auto agree = [](char wanted, char found) { return wanted == '?' || wanted == found; };
    for (const Codec& codec : kCodecs) {
        const std::string_view start = as_text(bytes).substr(0, codec.signature.size());
        // Lengths are compared too, so a file shorter than a signature does not match it.
        if (std::ranges::equal(codec.signature, start, agree)) return &codec;
    }
    return nullptr;
}

}  // namespace

std::optional<ImageFormat> recognise_format(ByteSpan bytes) {
    const Codec* codec = find_codec(bytes);
    return codec ? std::optional(codec->format) : std::nullopt;
}

namespace {

Result<const Codec*> codec_within(ByteSpan bytes, const ResourceLimits& limits) {
    if (bytes.size() > limits.max_file_bytes) return fail("upload_limit", "图片文件过大");
    const Codec* codec = find_codec(bytes);
    if (!codec) return codecs::invalid_image("The image format could not be determined");
    return codec;
}

}  // namespace

Result<ImageSize> read_image_size_limited(ByteSpan bytes, const ResourceLimits& limits) {
    const Codec* codec = TRY(codec_within(bytes, limits));
    const auto [width, height] = TRY(codec->size(bytes, limits.max_pixels));
    return ImageSize{width, height};
}

Result<RgbaImage> decode_image_limited(ByteSpan bytes, const ResourceLimits& limits) {
    const Codec* codec = TRY(codec_within(bytes, limits));
    RgbaImage image = TRY(codec->decode(bytes, limits.max_pixels));
    // 1 means already upright. It also serves for formats in which no EXIF data is looked up, such
    // as GIF and BMP.
    return apply_orientation(std::move(image), ExifReader(bytes).u16(kExifOrientation).value_or(1));
}

}  // namespace talvine::imaging
