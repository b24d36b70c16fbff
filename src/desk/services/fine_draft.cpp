/*
 * Converts a fine-edit set to its saved form and back. `encode` writes the set under its rollback
 * key when there is one, with the layout key beside it, and repeats in the extension what could be
 * lost. `read` trusts a map that still has its layout key; otherwise it uses the extension to put
 * back whatever the digests show to be unchanged. Both directions must strip and hash the same
 * things, or nothing would match.
 */
#include "desk/services/fine_draft.hpp"

#include "base/sha256.hpp"
#include "desk/models/json_reading.hpp"

namespace talvine::desk {
namespace {

constexpr const char* kRamp = "opacity_ramp";

std::string digest(const json::Ordered& value) {
    return sha256_hex(json::dump(value));
}

bool hasDigestOf(const json::Ordered& holder, std::string_view key, const json::Ordered& value) {
    return json::as_string(json::member(holder, key)) == digest(value);
}

// Takes the glyphs by value because it removes their ramps. Each ramp is filed under its glyph's
// dumped id, with a digest of that glyph without the ramp; the outer "common" digest covers all
// the stripped glyphs.
std::optional<std::string> extensionFor(json::Ordered glyphs, const QString& draftKey,
                                        const QString& layoutKey) {
    json::Ordered ramps = json::Ordered::object();
    for (json::Ordered& glyph : glyphs) {
        if (!glyph.contains(kRamp)) continue;
        const json::Ordered ramp = glyph[kRamp];
        glyph.erase(kRamp);
        ramps[json::dump(glyph["id"])] = {{"common", digest(glyph)}, {"value", ramp}};
    }
    // With no ramps and equal keys, the map alone says everything.
    if (ramps.empty() && draftKey == layoutKey) return std::nullopt;
    json::Ordered extension = {{"key", draftKey.toStdString()},
                               {"layoutKey", layoutKey.toStdString()},
                               {"common", digest(glyphs)},
                               {"ramps", std::move(ramps)}};
    // The checksum is taken before it is itself a member, so `extended` erases it before hashing
    // again.
    extension["checksum"] = digest(extension);
    return json::dump(extension);
}

/// The set that `map` holds, bound to `layoutKey`, with the key it was saved under as its rollback.
Outcome<FineEdits> rekeyed(json::Ordered map, const json::Ordered& layoutKey) {
    // The saved key is read before the layout key overwrites it. A map saved under "A" with layout
    // key "B" yields a set with key "B" and rollback key "A"; equal keys set no rollback here.
    const QString draftKey = TRY(requiredText(map, "key"));
    map["key"] = layoutKey;
    FineEdits edits = TRY(FineEdits::fromJson(map));
    if (edits.key != draftKey) edits.rollbackKey = draftKey;
    return edits;
}

Outcome<FineEdits> extended(const FineEdits& saved, std::string_view extensionText) {
    json::Ordered extension = TRY(parseJsonObject(extensionText));
    const auto checksum = asText(json::member(extension, "checksum"));
    extension.erase("checksum");
    // An extension made for another draft, or altered since, leaves the saved set as it is.
    if (asText(json::member(extension, "key")) != saved.key ||
        checksum != toQString(digest(extension))) {
        return saved;
    }

    json::Ordered map = saved.toJson();
    // Compared before the loop puts ramps back, since the digest was taken over glyphs without
    // them.
    const bool sameGlyphs = hasDigestOf(extension, "common", map["glyphs"]);
    for (json::Ordered& glyph : map["glyphs"]) {
        const json::Ordered& ramp =
            json::member(json::member(extension, "ramps"), json::dump(glyph["id"]));
        // A ramp returns only to a glyph that has none and is otherwise unchanged, so one edited
        // glyph does not cost the others their ramps.
        if (!glyph.contains(kRamp) && hasDigestOf(ramp, "common", glyph)) {
            glyph[kRamp] = json::member(ramp, "value");
        }
    }
    // If any glyph differs, the layout key no longer applies and the set stays under the key it
    // was saved with.
    return rekeyed(std::move(map), json::member(extension, sameGlyphs ? "layoutKey" : "key"));
}

}  // namespace

FineDraft FineDraft::encode(const FineEdits& edits, const FinePage* shown) {
    std::optional<QString> rollbackKey = edits.rollbackKey;
    // The page on show may lend its rollback key only if it was made for this same set.
    if (!rollbackKey && shown && shown->key == edits.key) rollbackKey = shown->rollbackKey;
    const QString draftKey = rollbackKey.value_or(edits.key);

    FineDraft draft;
    draft.map = edits.toJson();
    draft.map["key"] = draftKey.toStdString();
    draft.map["layoutKey"] = edits.key.toStdString();
    draft.extension = extensionFor(draft.map["glyphs"], draftKey, edits.key);
    return draft;
}

std::optional<FineEdits> FineDraft::read(const json::Ordered& map, std::string_view extension) {
    const auto saved = FineEdits::fromJson(map);
    if (!saved) return std::nullopt;
    const auto restored = map.contains("layoutKey") ? rekeyed(map, json::member(map, "layoutKey"))
                                                    : extended(*saved, extension);
    // If restoring fails, the set as plainly read is still returned.
    return restored.value_or(*saved);
}

}  // namespace talvine::desk
