#include "prepare/markdown/illustrations.hpp"

#include <algorithm>
#include <set>

#include "base/number_text.hpp"
#include "prepare/markdown/code_spans.hpp"
#include "prepare/text/regex.hpp"

namespace talvine::prepare {
namespace {

constexpr Utf16View kMarkerOpening = u"![插图 ";

/// The short form has its label in group 1, its id in 2 and its size in 3; the link form has its
/// label in 4 and its id in 5.
const Regex& markerPattern() {
    static const Regex pattern(R"(!\[(插图[ \t]*[#:_-]?[ \t]*(\d+)(?:\|([^\]]+))?)\](?!\())"
                               R"(|!\[([^\]]*)\]\(img:?_?(\d+)\))");
    return pattern;
}

std::string markerId(const Match& marker) {
    return to_utf8(marker.format(u"$2$5"));
}

int markerScale(const Match& marker) {
    const Utf16View size = marker.has(1) ? marker[3] : split(marker[4], u'|').back();
    const auto percent = parse_integer<std::int64_t>(to_utf8(trim(replaceAll(size, u"%", u""))));
    return static_cast<int>(std::clamp<std::int64_t>(percent.value_or(kDefaultIllustrationScale),
                                                     kMinIllustrationScale, kMaxIllustrationScale));
}

Utf16 rewriteOutsideCode(Utf16View text, const std::function<Utf16(Utf16View)>& rewrite) {
    Rewriter rewriter(text);
    for (const TextRange range : illustrationTextRanges(text)) {
        rewriter.replace(range.start, range.end, rewrite(range.in(text)));
    }
    return rewriter.finish();
}

}  // namespace

const std::string* IllustrationMap::find(std::string_view id) const {
    const auto entry = std::ranges::find(entries_, id, &Entry::id);
    return entry == entries_.end() ? nullptr : &entry->dataUri;
}

std::optional<std::string> IllustrationMap::idOf(std::string_view dataUri) const {
    const auto entry = std::ranges::find(entries_, dataUri, &Entry::dataUri);
    return entry == entries_.end() ? std::nullopt : std::optional(entry->id);
}

void IllustrationMap::set(std::string id, std::string dataUri) {
    const auto entry = std::ranges::find(entries_, id, &Entry::id);
    (entry == entries_.end() ? entries_.emplace_back() : *entry) = {std::move(id),
                                                                    std::move(dataUri)};
}

Utf16 IllustrationMarker::resized(int percent) const {
    return concat(kMarkerOpening, to_utf16(id + "|" + std::to_string(percent)), u"%]");
}

std::vector<IllustrationMarker> illustrationMarkers(Utf16View text) {
    std::vector<IllustrationMarker> markers;
    if (!contains(text, u"![")) return markers;
    for (const TextRange range : illustrationTextRanges(text)) {
        // Searching from each "![" spares the pattern the megabytes of an embedded image.
        const Utf16View piece = text.substr(0, range.end);
        for (std::size_t at = range.start; (at = piece.find(u"![", at)) != npos;) {
            const auto match = markerPattern().matchAt(piece, at);
            if (match) markers.push_back({markerId(*match), at, match->end(), markerScale(*match)});
            at = match ? match->end() : at + 1;
        }
    }
    return markers;
}

std::string nextIllustrationId(const IllustrationMap& images, Utf16View text) {
    std::set<std::string> inText;
    for (const IllustrationMarker& marker : illustrationMarkers(text)) {
        inText.insert(marker.id);
    }
    for (std::size_t number = 1;; ++number) {
        std::string id = std::to_string(number);
        if (!images.find(id) && !inText.contains(id)) return id;
    }
}

std::optional<std::string> compactImagePayload(std::string_view payload) {
    if (payload.empty() || utf16_length(payload) > kMaxImagePayloadLength) return std::nullopt;
    std::string compact;
    compact.reserve(payload.size());
    for (const char32_t c : CodePoints(payload)) {
        if (is_ascii_alphanumeric(c) || c == '+' || c == '/' || c == '=') {
            compact += static_cast<char>(c);
        } else if (utf16_length(c) > 1 || !isSpace(static_cast<char16_t>(c))) {
            return std::nullopt;
        }
    }
    return compact;
}

Utf16 replaceEmbeddedImages(
    Utf16View text, const std::function<std::optional<Utf16>(const EmbeddedImage&)>& replace) {
    static const Regex head(R"(!\[([^\]]*)\]\((data:image/[^;)\s]+;base64,))");
    if (!contains(text, u"data:image/")) return Utf16(text);
    Rewriter rewriter(text);
    for (std::size_t at = 0; (at = text.find(u"![", std::max(at, rewriter.position()))) != npos;) {
        const auto match = head.matchAt(text, at++);
        if (!match) continue;
        const std::size_t close = text.find(u')', match->end());
        if (close == npos) break;
        const EmbeddedImage image{{match->start(), close + 1},
                                  (*match)[1],
                                  (*match)[2],
                                  slice(text, match->end(), close)};
        if (const auto replacement = replace(image)) {
            rewriter.replace(image.range.start, image.range.end, *replacement);
        }
        at = match->end();
    }
    return rewriter.finish();
}

Utf16 collapseImages(Utf16View text, IllustrationMap& images) {
    if (!contains(text, u"data:image/")) return Utf16(text);
    const auto collapse = [&](const EmbeddedImage& image) -> std::optional<Utf16> {
        const auto payload = compactImagePayload(to_utf8(image.payload));
        if (!payload) return std::nullopt;
        std::string dataUri = to_utf8(image.uriHead) + *payload;
        std::optional<std::string> id = images.idOf(dataUri);
        if (!id) {
            id = nextIllustrationId(images, text);
            images.set(*id, std::move(dataUri));
        }
        const std::size_t bar = image.alternativeText.rfind(u'|');
        const Utf16View size = bar == npos ? Utf16View() : image.alternativeText.substr(bar);
        return concat(kMarkerOpening, to_utf16(*id), size, u"]");
    };
    return rewriteOutsideCode(
        text, [&](Utf16View piece) { return replaceEmbeddedImages(piece, collapse); });
}

Utf16 expandImages(Utf16View text, const IllustrationMap& images) {
    if (images.empty() || !contains(text, u"![")) return Utf16(text);
    const auto expand = [&](const Match& marker) {
        const std::string* dataUri = images.find(markerId(marker));
        if (!dataUri) return Utf16(marker[0]);
        return concat(marker.format(u"\n![$1$4]("), to_utf16(*dataUri), u")\n");
    };
    return rewriteOutsideCode(
        text, [&](Utf16View piece) { return markerPattern().replace(piece, expand); });
}

}  // namespace talvine::prepare
