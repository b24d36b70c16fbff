/*
 * Turns a snapshot of a workspace into two texts and reads them back. Encoding gathers the parts
 * in one JSON object, except for what FineDraft splits off as an extension, which becomes the
 * second text. Decoding takes the parts one by one, so a damaged part is left out while the others
 * survive.
 */
#include "desk/services/workspace_draft.hpp"

#include "base/number_text.hpp"
#include "desk/models/json_reading.hpp"
#include "desk/services/fine_draft.hpp"
#include "desk/services/illustration_import.hpp"

namespace talvine::desk {
namespace {

// Keeps an image only if its id parses as an integer and its value is a string that decodes as
// image data. An id such as "12" can pass, "cover" cannot. The decoding is a test; what is stored
// is the original string.
prepare::IllustrationMap usableImages(const json::Ordered& saved) {
    prepare::IllustrationMap images;
    for (const auto& [id, value] : saved.items()) {
        const auto dataUri = json::as_string(value);
        if (parse_integer<std::int64_t>(id) && dataUri && decodeImageData(*dataUri)) {
            images.set(id, std::string(*dataUri));
        }
    }
    return images;
}

}  // namespace

EncodedDraft WorkspaceDraft::encode() const {
    json::Ordered object = {{"text", text.toStdString()},
                            {"settings", settings.toJson()},
                            {"texPackages", texPackages.toJson()},
                            {"images", json::Ordered::object()},
                            {"uploadedFont", uploadedFont}};
    std::string extension;
    // Without fine edits the "fineEdits" key is left out and the extension stays empty.
    if (fineEdits) {
        FineDraft fine = FineDraft::encode(*fineEdits, shownFinePage.get());
        object["fineEdits"] = std::move(fine.map);
        extension = fine.extension.value_or("");
    }
    for (const auto& [id, dataUri] : images.entries()) {
        object["images"][id] = dataUri;
    }
    return {toQString(json::dump(object)), toQString(extension)};
}

SavedWorkspace SavedWorkspace::decode(const EncodedDraft& encoded) {
    SavedWorkspace saved;
    const auto draft = parseJsonObject(encoded.draft.toStdString());
    // A draft that does not parse as an object yields a result with no parts, which restores
    // nothing.
    if (!draft) return saved;

    saved.text = asText(json::member(*draft, "text"));
    if (const json::Ordered& settings = json::member(*draft, "settings"); settings.is_object()) {
        saved.settings.emplace(settings);
    } else {
        saved.settings.emplace(*draft);  // An old draft has the settings beside the text.
    }
    if (const json::Ordered& images = json::member(*draft, "images"); images.is_object()) {
        saved.images = usableImages(images);
    }
    saved.fineEdits =
        FineDraft::read(json::member(*draft, "fineEdits"), encoded.fineExtension.toStdString());
    if (const json::Ordered& packages = json::member(*draft, "texPackages"); packages.is_object()) {
        saved.texPackages.emplace(packages);
    }
    saved.uploadedFont = isTrue(json::member(*draft, "uploadedFont"));
    return saved;
}

}  // namespace talvine::desk
