/*
 * Decodes a page packet from the engine into paper, ink and, where present, the glyph data for
 * fine editing. `InkPage::fromPacket` parses the packet, `InkPage::fromJson` decodes the images,
 * and `FinePage::fromJson` reads the glyphs with their source ranges and illustrations. Some
 * optional parts are dropped when unusable, while a fault in the glyph list fails the whole page.
 */
#include "desk/models/ink_page.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "base/number_text.hpp"
#include "desk/models/json_reading.hpp"

namespace talvine::desk {
namespace {

constexpr qsizetype kFineKeyLength = 64;
constexpr std::size_t kGlyphNumberCount = 8;
constexpr std::size_t kMaxCameraExifLength = 4096;  // Base64 characters

using IllustrationOfGlyph = std::unordered_map<std::int64_t, std::int64_t>;

// Turns the reply's lists around, from glyphs by illustration to illustration by glyph: {"5": [10,
// 11]} gives 10 -> 5 and 11 -> 5. A glyph listed under several illustrations keeps the last one
// visited.
Outcome<IllustrationOfGlyph> readIllustrations(const json::Ordered& illustrations) {
    IllustrationOfGlyph result;
    if (illustrations.is_null()) return result;
    if (!illustrations.is_object()) return typeError("illustrations", "an object");
    for (const auto& [key, members] : illustrations.items()) {
        const auto id = parse_integer<std::int64_t>(key);
        if (!id) return typeError("illustrations", "integer keys");
        // Passing the list's own size accepts a list of any length, so only the element types are
        // tested.
        const auto glyphIds = asIntegers(members, members.size());
        if (!glyphIds) return typeError("illustrations", "lists of integers");
        for (const std::int64_t glyphId : *glyphIds) {
            result[glyphId] = *id;
        }
    }
    return result;
}

Outcome<FineGlyph> readGlyph(const json::Ordered& value, const json::Ordered& range,
                             const IllustrationOfGlyph& illustrations) {
    const auto numbers = asIntegers(value, kGlyphNumberCount);
    if (!numbers) return formatError("Invalid fine edit glyph");
    const auto& n = *numbers;
    // The numbers are taken by position, so their order on the wire must match the order of the
    // members of `FineGlyph`.
    FineGlyph glyph{n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]};
    // Only the id, the size and the place in the atlas are bounded; the other three numbers are
    // accepted as they are.
    if (glyph.id < 0 || glyph.width < 1 || glyph.height < 1 || glyph.atlasX < 0 ||
        glyph.atlasY < 0) {
        return formatError("Invalid fine edit bounds");
    }
    // A range that is not two integers is skipped without an error, and the glyph simply has none
    // set here.
    if (const auto ends = asIntegers(range, 2)) glyph.sourceRange = {(*ends)[0], (*ends)[1]};
    if (const auto found = illustrations.find(glyph.id); found != illustrations.end()) {
        glyph.illustration = found->second;
    }
    return glyph;
}

bool hasDuplicateIds(const std::vector<FineGlyph>& glyphs) {
    std::unordered_set<std::int64_t> seen;
    // `insert` reports false for an id already seen, and the search stops at the first repeat.
    return std::ranges::any_of(glyphs,
                               [&](const FineGlyph& g) { return !seen.insert(g.id).second; });
}

}  // namespace

// Exactly 64 lowercase hexadecimal digits; uppercase ones are refused.
bool validFineKey(const QString& key) {
    return key.size() == kFineKeyLength && std::ranges::all_of(key, [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

Outcome<FinePage> FinePage::fromJson(const json::Ordered& object) {
    const json::Ordered& glyphs = json::member(object, "glyphs");
    const json::Ordered& ranges = json::member(object, "source_ranges");
    if (!glyphs.is_array()) return typeError("glyphs", "a list");
    if (!ranges.is_null() && !ranges.is_array()) return typeError("source_ranges", "a list");

    FinePage page;
    page.key = TRY(requiredText(object, "key"));
    // Ranges are matched to glyphs by index, so a list of ranges must be as long as the list of
    // glyphs.
    if (!validFineKey(page.key) || (ranges.is_array() && ranges.size() != glyphs.size())) {
        return formatError("Invalid fine edit page");
    }
    const auto illustrations = TRY(readIllustrations(json::member(object, "illustrations")));
    for (std::size_t index = 0; index < glyphs.size(); ++index) {
        // Without a list, the null value itself stands in as the range of each glyph.
        const json::Ordered& range = ranges.is_array() ? ranges[index] : ranges;
        page.glyphs.push_back(TRY(readGlyph(glyphs[index], range, illustrations)));
    }
    // Adjustments refer to glyphs by id alone, so two glyphs with one id could not be told apart.
    if (hasDuplicateIds(page.glyphs)) return formatError("Duplicate glyph IDs");
    page.atlas = TRY(base64Bytes(json::member(object, "atlas"), "atlas"));

    const auto rollback = asText(json::member(object, "rollback_key"));
    // The rollback key is optional: one that is malformed or equal to the page's own key is left
    // out instead of failing the page.
    if (rollback && *rollback != page.key && validFineKey(*rollback)) page.rollbackKey = rollback;
    return page;
}

Outcome<InkPagePtr> InkPage::fromPacket(const QByteArray& packet) {
    // A packet that does not start as a JSON object, including an empty one, gives a null pointer
    // as a success, so callers must test the pointer as well as the outcome.
    if (!packet.startsWith('{')) return InkPagePtr();
    const json::Ordered object = TRY(parseJsonObject(textView(packet)));
    return std::make_shared<const InkPage>(TRY(fromJson(object)));
}

Outcome<InkPage> InkPage::fromJson(const json::Ordered& object) {
    InkPage page;
    page.paper = TRY(base64Bytes(json::member(object, "paper"), "paper"));
    if (const json::Ordered& ink = json::member(object, "ink"); ink.is_string()) {
        page.ink = TRY(base64Bytes(ink, "ink"));
    }
    const json::Ordered& exif = json::member(object, "camera_exif");
    // Camera data over the limit is skipped, but data within it that cannot be decoded fails the
    // page.
    if (const auto text = json::as_string(exif); text && text->size() <= kMaxCameraExifLength) {
        page.cameraExif = TRY(base64Bytes(exif, "camera_exif"));
    }
    // Fine data that is not an object leaves the page without fine editing; an object must be
    // valid in full.
    if (const json::Ordered& fine = json::member(object, "fine"); fine.is_object()) {
        page.fine = std::make_shared<const FinePage>(TRY(FinePage::fromJson(fine)));
    }
    return page;
}

}  // namespace talvine::desk
