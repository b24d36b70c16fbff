/*
 * Turns the image relationships of a Word package into Markdown images with data URLs, under one
 * budget for the decoded pixels. `read_relationships` comes first and builds the `WordMedia` that
 * the other steps share; `extract_images` then looks up a part and id in it and caches the result
 * by package path. `check_image_references` runs on the finished text, since it knows the pictures
 * by that cache. `media_warnings` belongs last, as both of these steps can set the flag it
 * reports.
 */
#include "core/document/word/media.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <charconv>
#include <set>

#include "base/base64.hpp"
#include "base/lookup.hpp"
#include "base/numeric.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/document/word/xml_reader.hpp"
#include "core/imaging/decode.hpp"
#include "core/text/inline_document.hpp"

namespace talvine::document::word_media {
namespace {

using imaging::ImageFormat;
using word_xml::XmlElement;

constexpr std::string_view kImageOpener = "![插图](";

constexpr std::pair<PartKind, const char*> kRelationshipsParts[] = {
    {PartKind::Document, "word/_rels/document.xml.rels"},
    {PartKind::Footnote, "word/_rels/footnotes.xml.rels"},
    {PartKind::Endnote, "word/_rels/endnotes.xml.rels"},
};

constexpr std::string_view kImageRelationshipTypes[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image",
    "http://purl.oclc.org/ooxml/officeDocument/relationships/image",
};

// `load_image` takes the value without a check, so each format that `recognise_format` can give
// needs an entry here.
constexpr std::pair<ImageFormat, std::string_view> kSubtypes[] = {
    {ImageFormat::Png, "png"},   {ImageFormat::Jpeg, "jpeg"}, {ImageFormat::Gif, "gif"},
    {ImageFormat::Webp, "webp"}, {ImageFormat::Tiff, "tiff"}, {ImageFormat::Bmp, "bmp"},
};

auto images_too_large() {
    return fail("image_limit", "DOCX 插图解码总大小超出限制");
}

Result<std::optional<Bytes>> read_media_part(WordMedia& media, const std::string& path,
                                             std::uint64_t limit) {
    const auto index = media.archive.find(path);
    if (!index) return std::nullopt;
    // The declared size turns away a large part before any unpacking. The limit goes to `unpack`
    // as well, and getting no bytes from it ends in the same error.
    if (TRY(media.archive.declared_size(*index)) <= limit) {
        if (auto bytes = TRY(media.archive.unpack(*index, limit))) return bytes;
    }
    return fail("upload_limit", "DOCX 插图或关系文件过大");
}

/// Nothing when a "%" is not followed by two hexadecimal digits.
std::optional<std::string> decode_percent_escapes(std::string_view text) {
    std::string decoded;
    // Each pass takes one escape: "a%20b" splits into "a" and "20b", adds "a" and a space, and
    // goes on with "b". Decoded bytes are not looked at again, so "%2541" becomes "%41".
    while (const auto parts = split_once(text, "%")) {
        const std::string_view digits = parts->second.substr(0, 2);
        std::uint8_t byte = 0;
        const char* end = std::from_chars(digits.begin(), digits.end(), byte, 16).ptr;
        if (end - digits.begin() != 2) return std::nullopt;
        decoded.append(parts->first).push_back(static_cast<char>(byte));
        text = parts->second.substr(2);
    }
    return decoded.append(text);
}

// Runs on the decoded path, so an escaped ":" or "#" is refused like a plain one.
bool is_package_path(std::string_view path) {
    if (path.empty() || path.starts_with("//") || !is_valid_utf8(path)) return false;
    return std::ranges::none_of(CodePoints(path),
                                [](char32_t c) { return is_control(c) || is_among(c, U"#:?\\"); });
}

bool is_embedded_image(const XmlElement& element) {
    const std::string_view mode = element.attribute("TargetMode");
    return element.is(word_xml::NamespaceKind::Relationships, "Relationship") &&
           (mode.empty() || mode == "Internal") &&
           is_one_of(element.attribute("Type"), kImageRelationshipTypes) &&
           !element.attribute("Id").empty();
}

void collect_relationships(WordMedia& media, PartKind part, const XmlElement& element) {
    if (is_embedded_image(element)) {
        if (auto path = resolve_target(element.attribute("Target"))) {
            // A later relationship with the same id in the same part replaces the earlier one. A
            // target that does not resolve gets no entry, which `extract_images` treats as a
            // picture left out.
            media.relationships[{part, std::string(element.attribute("Id"))}] = std::move(*path);
        }
    }
    for (const XmlElement& child : element.children)
        collect_relationships(media, part, child);
}

/// Reads a picture's size from its header and then decodes its pixels, only to check them, so that
/// a picture that cannot be drawn refuses the document here and not every render of its text. Gives
/// the size of its pixels once decoded.
Result<std::uint64_t> measure_picture(const WordMedia& media, ByteSpan bytes) {
    // As a pixel limit, what is left of the budget is tested on the header, before any decoding.
    const std::uint64_t pixels_left =
        (media.limits.max_archive_bytes - media.decoded_bytes) / sizeof(Rgba);
    ResourceLimits limits = media.limits;
    limits.max_pixels = std::min(limits.max_pixels, pixels_left);
    const auto size = imaging::read_image_size_limited(bytes, limits);
    if (!size) {
        // When what is left of the budget is the tighter limit, or equals the limit for one
        // picture, the error speaks of the total size instead of this picture.
        if (size.error().code == "image_limit" && limits.max_pixels == pixels_left) {
            return images_too_large();
        }
        return fail(size.error());
    }
    TRY(imaging::decode_image_limited(bytes, limits));
    return saturating_mul(std::uint64_t{size->width} * size->height, sizeof(Rgba));
}

Result<std::optional<InlineImage>> load_image(WordMedia& media, const std::string& path) {
    const auto bytes = TRY(read_media_part(media, path, media.limits.max_file_bytes));
    const auto format = bytes ? imaging::recognise_format(*bytes) : std::nullopt;
    if (!format) return std::nullopt;
    const std::uint64_t size = TRY(measure_picture(media, *bytes));
    // `measure_picture` held the size to what was left, rounded down to whole pixels, so the sum
    // stays within `max_archive_bytes` and the subtraction there cannot wrap.
    media.decoded_bytes += size;
    return InlineImage{fmt::format("data:image/{};base64,{}", look_up(kSubtypes, *format).value(),
                                   base64_encode(*bytes)),
                       size};
}

/// The decoded size of each picture of the document, by its data URL.
using ImageSizes = std::map<std::string_view, std::uint64_t>;

/// The images of ours in `text` that the notations would not take for pictures.
std::vector<text::ByteRange> find_unread_images(std::string_view text, const ImageSizes& sizes) {
    std::set<std::size_t> read_addresses;
    for (const auto& span : text::literal::find_inline_spans(text)) {
        read_addresses.insert(span.start);
    }
    std::vector<text::ByteRange> unread;
    for (std::size_t start = text.find(kImageOpener), next; start < text.size(); start = next) {
        const std::size_t address = start + kImageOpener.size();
        next = text.find(kImageOpener, address);
        // The closing bracket must come before the next opener, or an image without one would run
        // into the image after it. Base64 has no ")", so the first one ends the address.
        const std::size_t close = text.substr(0, next).find(')', address);
        // Requiring a known data URL leaves alone text of the document that merely looks like such
        // an image.
        if (close != std::string_view::npos && !read_addresses.contains(address) &&
            sizes.contains(text.substr(address, close - address))) {
            unread.push_back({start, close + 1});
        }
    }
    return unread;
}

// The ranges must be in ascending order and must not overlap, as `find_unread_images` gives them;
// otherwise the subtraction would wrap.
std::string without(std::string_view text, const std::vector<text::ByteRange>& ranges) {
    std::string kept;
    std::size_t position = 0;
    for (const auto& range : ranges) {
        kept += text.substr(position, range.start - position);
        position = range.end;
    }
    return kept.append(text.substr(position));
}

}  // namespace

Result<WordMedia> read_relationships(ZipArchive archive, const ResourceLimits& limits) {
    WordMedia media{std::move(archive), limits};
    for (const auto& [part, path] : kRelationshipsParts) {
        const auto bytes = TRY(read_media_part(media, path, limits.max_archive_bytes));
        if (!bytes) continue;
        if (const auto root = TRY(word_xml::read_relationships_part(*bytes))) {
            collect_relationships(media, part, *root);
        }
    }
    return media;
}

std::optional<std::string> resolve_target(std::string_view target) {
    const auto path = decode_percent_escapes(target);
    if (!path || !is_package_path(*path)) return std::nullopt;
    std::vector<std::string_view> segments;
    // Targets are relative to the folder of their source part, which is "word" for the three parts
    // read here. "media/a.png" gives "word/media/a.png", "../media/a.png" gives "media/a.png", and
    // "../../a.png" climbs out of the package and gives nothing.
    if (!path->starts_with('/')) segments.emplace_back("word");
    for (const std::string_view segment : split(*path, "/")) {
        if (segment == "..") {
            if (segments.empty()) return std::nullopt;
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
    }
    if (segments.empty()) return std::nullopt;
    return join(segments, "/");
}

Result<std::string> extract_images(WordMedia& media, PartKind part, std::string_view id) {
    const auto relationship = media.relationships.find({part, std::string(id)});
    if (relationship != media.relationships.end()) {
        const std::string& path = relationship->second;
        // Pictures that cannot be used are cached too, so a repeated reference neither reads the
        // part again nor adds to `decoded_bytes` twice.
        if (!media.image_cache.contains(path)) {
            media.image_cache.emplace(path, TRY(load_image(media, path)));
        }
        if (const auto& image = media.image_cache.at(path)) {
            return fmt::format("\n{}{})\n", kImageOpener, image->data_url);
        }
    }
    media.unsupported_image = true;
    return std::string();
}

Result<std::string> check_image_references(WordMedia& media, std::string text) {
    ImageSizes sizes;
    for (const auto& [path, image] : media.image_cache) {
        if (image) sizes.emplace(image->data_url, image->decoded_bytes);
    }
    if (const auto unread = find_unread_images(text, sizes); !unread.empty()) {
        // Removal comes before the limits, so dropped images do not count, and the spans are
        // searched afresh below because the offsets have moved.
        text = without(text, unread);
        media.unsupported_image = true;
    }
    TRY(inline_document::check_limits(text, media.limits));

    // Rendering decodes a picture each time it occurs.
    std::uint64_t total = 0;
    // `decoded_bytes` counts a cached picture once, but this sum counts its occurrences: with a
    // budget of 100 MB, a picture of 30 MB may occur three times, and a fourth makes 120 MB and
    // fails.
    for (const auto& span : text::literal::find_inline_spans(text)) {
        const auto size = sizes.find(span.in(text));
        if (size != sizes.end()) total = saturating_add(total, size->second);
    }
    if (total > media.limits.max_archive_bytes) return images_too_large();
    return text;
}

std::vector<std::string> media_warnings(const WordMedia& media) {
    if (!media.unsupported_image) return {};
    return {"unsupported_word_image"};
}

}  // namespace talvine::document::word_media
