#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/resource_limits.hpp"
#include "core/document/word/archive.hpp"

/// Turns the pictures of a Word package into inline images.
namespace talvine::document::word_media {

/// Each of these parts has relationship ids of its own.
enum class PartKind { Document, Footnote, Endnote };

struct InlineImage {
    std::string data_url;
    std::uint64_t decoded_bytes = 0;
};

/// The pictures of one import.
struct WordMedia {
    ZipArchive archive;
    ResourceLimits limits;
    /// The package path of each image relationship.
    std::map<std::pair<PartKind, std::string>, std::string> relationships{};
    /// By package path; nothing for a part that is no usable picture.
    std::map<std::string, std::optional<InlineImage>> image_cache{};
    /// Of the distinct pictures so far.
    std::uint64_t decoded_bytes = 0;
    /// Whether a picture was left out.
    bool unsupported_image = false;
};

Result<WordMedia> read_relationships(ZipArchive archive, const ResourceLimits& limits);

/// The package path that a relationship's target names; nothing if it lies outside the package.
std::optional<std::string> resolve_target(std::string_view target);

/// A picture as a Markdown image on a line of its own, or no text when it cannot be used.
Result<std::string> extract_images(WordMedia& media, PartKind part, std::string_view id);

/// Removes the images that would be written out as characters, as those inside code are, and holds
/// the finished text to the limits.
Result<std::string> check_image_references(WordMedia& media, std::string text);

std::vector<std::string> media_warnings(const WordMedia& media);

}  // namespace talvine::document::word_media
