/*
 * Finds picture markers and embedded data-URI images in a text and turns one into the other, with
 * the URIs held in an IllustrationMap. All searches start from the "![...]" labels, and what
 * follows a label decides which kind it is. Collapsing stores each accepted image under an id and
 * leaves a marker; expanding looks the id up and writes the image back. These two and
 * illustrationMarkers pass over code, while the two general replace functions search everything
 * they are given.
 */
#include "prepare/markdown/illustrations.hpp"

#include <algorithm>
#include <set>

#include "base/number_text.hpp"
#include "prepare/markdown/code_spans.hpp"
#include "prepare/text/regex.hpp"

namespace talvine::prepare {
namespace {

constexpr Utf16View kMarkerOpening = u"![插图 ";

/// The text between "![" and the next "]".
struct ImageLabel {
    /// Of the "!".
    std::size_t start;
    Utf16View text;
    /// Just past the "]".
    std::size_t end;
};

/// Several openings may share one "]". A pattern would search for it anew from each of them.
std::vector<ImageLabel> imageLabels(Utf16View text) {
    static constexpr Utf16View kOpening = u"![";
    std::vector<ImageLabel> labels;
    std::size_t close = 0;
    for (std::size_t at = text.find(kOpening); at != npos; at = text.find(kOpening, at + 1)) {
        // Searches again only once the known "]" has been passed. "![a ![b]" gives two labels, "a
        // ![b" and "b", which both end at 8.
        if (close <= at) close = text.find(u']', at);
        // With no "]" ahead, no later opening can have one either.
        if (close == npos) break;
        labels.push_back({at, slice(text, at + kOpening.size(), close), close + 1});
    }
    return labels;
}

/// "![插图 3|50%]" or "![any text|50%](img:3)".
struct Reference {
    TextRange range;
    Utf16View label;
    /// Empty for a bare "![插图]".
    std::string id;
    // As written, perhaps with a "%". In the long form without a "|" it is the whole label, which
    // scaleOf turns into the default unless it reads as a number.
    Utf16View size;
};

std::optional<Reference> referenceAt(Utf16View text, const ImageLabel& label) {
    static const Regex target(R"(\(img:?_?(\d+)\))");
    static const Regex shortForm(R"(插图(?:[ \t]*[#:_-]?[ \t]*(\d+))?(?:$|\|(?!$)))");
    // A "(" right behind the label settles the form: if no "img:" target follows, the label is no
    // reference, even if it reads "插图 3".
    if (unitAt(text, label.end) == u'(') {
        const auto match = target.matchAt(text, label.end);
        if (!match) return std::nullopt;
        return Reference{{label.start, match->end()},
                         label.text,
                         to_utf8((*match)[1]),
                         split(label.text, u'|').back()};
    }
    // Behind the optional number the label must end or go on with "|" and at least one more unit,
    // so "插图 3a" and "插图 3|" are refused.
    const auto match = shortForm.matchAt(label.text);
    if (!match) return std::nullopt;
    return Reference{{label.start, label.end},
                     label.text,
                     to_utf8((*match)[1]),
                     label.text.substr(match->end())};
}

std::vector<Reference> references(Utf16View text) {
    std::vector<Reference> found;
    for (const ImageLabel& label : imageLabels(text)) {
        // Skips openings inside a reference already taken: in "![a ![b](img:3)" the first one
        // covers the second.
        if (!found.empty() && label.start < found.back().range.end) continue;
        if (auto reference = referenceAt(text, label)) found.push_back(*std::move(reference));
    }
    return found;
}

// Clamps before narrowing to int, so a huge number cannot overflow it. "120 %" gives 120, "5"
// gives 10, "900" gives 700, and an empty or unreadable size gives 50.
int scaleOf(Utf16View size) {
    const auto percent = parse_integer<std::int64_t>(to_utf8(trim(replaceAll(size, u"%", u""))));
    return static_cast<int>(std::clamp<std::int64_t>(percent.value_or(kDefaultIllustrationScale),
                                                     kMinIllustrationScale, kMaxIllustrationScale));
}

// `rewrite` sees one stretch at a time, with offsets that count from its start. Code between the
// stretches is copied unchanged.
Utf16 rewriteOutsideCode(Utf16View text, const std::function<Utf16(Utf16View)>& rewrite) {
    Rewriter rewriter(text);
    for (const TextRange range : illustrationTextRanges(text)) {
        rewriter.replace(range.start, range.end, rewrite(range.in(text)));
    }
    return rewriter.finish();
}

}  // namespace

// The pointer refers into the vector and must not be kept across a call of set, which may move the
// entries or overwrite the string.
const std::string* IllustrationMap::find(std::string_view id) const {
    const auto entry = std::ranges::find(entries_, id, &Entry::id);
    return entry == entries_.end() ? nullptr : &entry->dataUri;
}

std::optional<std::string> IllustrationMap::idOf(std::string_view dataUri) const {
    const auto entry = std::ranges::find(entries_, dataUri, &Entry::dataUri);
    return entry == entries_.end() ? std::nullopt : std::optional(entry->id);
}

void IllustrationMap::set(std::string id, std::string dataUri) {
    // Has to come before the next statement, which moves `id` away. Searching first also keeps ids
    // unique.
    const auto entry = std::ranges::find(entries_, id, &Entry::id);
    (entry == entries_.end() ? entries_.emplace_back() : *entry) = {std::move(id),
                                                                    std::move(dataUri)};
}

// Id "3" at 80 gives "![插图 3|80%]". The percentage is not clamped here, but when the marker is
// read.
Utf16 IllustrationMarker::resized(int percent) const {
    return concat(kMarkerOpening, to_utf16(id + "|" + std::to_string(percent)), u"%]");
}

std::vector<IllustrationMarker> illustrationMarkers(Utf16View text) {
    std::vector<IllustrationMarker> markers;
    if (!contains(text, u"![")) return markers;
    for (const TextRange range : illustrationTextRanges(text)) {
        for (const Reference& reference : references(range.in(text))) {
            if (reference.id.empty()) continue;
            // References count from the start of their stretch, markers from the start of the
            // text.
            const auto [start, end] = reference.range.shifted(range.start);
            markers.push_back({reference.id, start, end, scaleOf(reference.size)});
        }
    }
    return markers;
}

// Ids that occur only in the text are avoided too, or a new picture would also appear at an old
// marker. With 1 and 2 in the map and 3 in the text, the result is "4".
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
    // The limit applies to the payload as given, white space included.
    if (payload.empty() || utf16_length(payload) > kMaxImagePayloadLength) return std::nullopt;
    std::string compact;
    compact.reserve(payload.size());
    for (const char32_t c : CodePoints(payload)) {
        if (is_ascii_alphanumeric(c) || c == '+' || c == '/' || c == '=') {
            // Only ASCII gets here, so the cast loses nothing.
            compact += static_cast<char>(c);
        } else if (utf16_length(c) > 1 || !isSpace(static_cast<char16_t>(c))) {
            return std::nullopt;
        }
    }
    return compact;
}

Utf16 replaceEmbeddedImages(
    Utf16View text, const std::function<std::optional<Utf16>(const EmbeddedImage&)>& replace) {
    static const Regex head(R"(\((data:image/[^;)\s]+;base64,))");
    Rewriter rewriter(text);
    std::size_t examined = 0;
    for (const ImageLabel& label : imageLabels(text)) {
        // Openings that share a "]" also share what follows it, so only the first is examined.
        // Openings inside a replaced image are skipped as well.
        if (label.start < std::max(examined, rewriter.position())) continue;
        examined = label.end;
        const auto match = head.matchAt(text, label.end);
        if (!match) continue;
        const std::size_t close = text.find(u')', match->end());
        // No ")" is left in the text, so no later image can be complete.
        if (close == npos) break;
        const EmbeddedImage image{
            {label.start, close + 1}, label.text, (*match)[1], slice(text, match->end(), close)};
        if (const auto replacement = replace(image)) {
            rewriter.replace(image.range.start, image.range.end, *replacement);
        }
    }
    return rewriter.finish();
}

Utf16 replaceIllustrationReferences(Utf16View text,
                                    const std::function<Utf16(Utf16View)>& replace) {
    Rewriter rewriter(text);
    for (const Reference& reference : references(text)) {
        const TextRange range = reference.range;
        rewriter.replace(range.start, range.end, replace(range.in(text)));
    }
    return rewriter.finish();
}

Utf16 collapseImages(Utf16View text, IllustrationMap& images) {
    if (!contains(text, u"data:image/")) return Utf16(text);
    const auto collapse = [&](const EmbeddedImage& image) -> std::optional<Utf16> {
        // Compacted before the lookup, so that copies of a picture that differ only in line breaks
        // share one id.
        const auto payload = compactImagePayload(to_utf8(image.payload));
        if (!payload) return std::nullopt;
        std::string dataUri = to_utf8(image.uriHead) + *payload;
        std::optional<std::string> id = images.idOf(dataUri);
        if (!id) {
            // Takes the whole text and not just the piece, so markers in other stretches count.
            // Ids given out earlier in this run are already in the map.
            id = nextIllustrationId(images, text);
            images.set(*id, std::move(dataUri));
        }
        const std::size_t bar = image.alternativeText.rfind(u'|');
        // Keeps the bar: "cat|50%" gives "|50%", and the marker becomes "![插图 1|50%]".
        const Utf16View size = bar == npos ? Utf16View() : image.alternativeText.substr(bar);
        return concat(kMarkerOpening, to_utf16(*id), size, u"]");
    };
    return rewriteOutsideCode(
        text, [&](Utf16View piece) { return replaceEmbeddedImages(piece, collapse); });
}

Utf16 expandImages(Utf16View text, const IllustrationMap& images) {
    if (images.empty() || !contains(text, u"![")) return Utf16(text);
    return rewriteOutsideCode(text, [&](Utf16View piece) {
        Rewriter rewriter(piece);
        for (const Reference& reference : references(piece)) {
            const std::string* dataUri = reference.id.empty() ? nullptr : images.find(reference.id);
            // A marker without a number or with an unknown id stays as it is.
            if (!dataUri) continue;
            rewriter.replace(reference.range.start, reference.range.end,
                             concat(u"\n![", reference.label, u"](", to_utf16(*dataUri), u")\n"));
        }
        return rewriter.finish();
    });
}

}  // namespace talvine::prepare
