#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "prepare/text/text.hpp"

// In the editor a picture is a short marker, "![插图 3|50%]"; its data URI is kept in a map.
namespace talvine::prepare {

/// Illustration ids and their data URIs, in the order of insertion.
class IllustrationMap {
public:
    struct Entry {
        std::string id;
        std::string dataUri;

        bool operator==(const Entry&) const = default;
    };

    const std::vector<Entry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    /// The data URI of an id, or null.
    const std::string* find(std::string_view id) const;
    /// The first id that holds exactly this data URI.
    std::optional<std::string> idOf(std::string_view dataUri) const;
    /// An existing id keeps its place.
    void set(std::string id, std::string dataUri);

    bool operator==(const IllustrationMap&) const = default;

private:
    std::vector<Entry> entries_;
};

inline constexpr int kMinIllustrationScale = 10;
inline constexpr int kMaxIllustrationScale = 700;
inline constexpr int kDefaultIllustrationScale = 50;
/// The Base64 length of 32 MiB.
inline constexpr std::size_t kMaxImagePayloadLength = 44'739'244;

struct IllustrationMarker {
    std::string id;
    std::size_t start = 0;
    std::size_t end = 0;
    /// In percent.
    int scale = kDefaultIllustrationScale;

    /// The canonical marker of this id at another scale.
    Utf16 resized(int percent) const;
};

/// The markers of a text that stand outside code, in order.
std::vector<IllustrationMarker> illustrationMarkers(Utf16View text);

/// The smallest number from 1 that neither the map nor a marker of the text uses.
std::string nextIllustrationId(const IllustrationMap& images, Utf16View text);

/// A Base64 payload without its white space; nothing when it is empty, too long or not Base64.
std::optional<std::string> compactImagePayload(std::string_view payload);

/// Replaces the data-URI images outside code by markers, and adds them to the map.
Utf16 collapseImages(Utf16View text, IllustrationMap& images);

/// Replaces the markers outside code by their images, each on a line of its own.
Utf16 expandImages(Utf16View text, const IllustrationMap& images);

/// "![alt](data:image/type;base64,payload)"; its parts refer to the searched text.
struct EmbeddedImage {
    TextRange range;
    Utf16View alternativeText;
    /// The URI up to and including "base64,".
    Utf16View uriHead;
    Utf16View payload;
};

/// Replaces each embedded image for which `replace` returns a text.
Utf16 replaceEmbeddedImages(
    Utf16View text, const std::function<std::optional<Utf16>(const EmbeddedImage&)>& replace);

/// Replaces each marker, with or without its number, by what `replace` makes of its source.
Utf16 replaceIllustrationReferences(Utf16View text, const std::function<Utf16(Utf16View)>& replace);

}  // namespace talvine::prepare
