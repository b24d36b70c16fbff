/*
 * Runs the dialogs that add a picture to the text, or resize or remove one. Pictures live in the
 * workspace's image map under an id, while the text holds markers with that id and a scale, so
 * several markers can share one picture. Both flows note the visible text first, wait for the
 * user, and change nothing if the text differs afterwards, because their offsets might no longer
 * fit.
 */
#include "desk/workbench/editor/illustration_tools.hpp"

#include "desk/dialogs/illustration_dialog.hpp"
#include "desk/models/convert.hpp"
#include "desk/services/illustration_import.hpp"

namespace talvine::desk {
namespace {

/// The data URI of the picture that the user picks; nothing when cancelled.
Task<Outcome<std::optional<std::string>>> pickPicture() {
    CO_TRY(const std::optional<Upload> file, co_await pickIllustration());
    if (!file) co_return std::nullopt;
    CO_TRY(std::string dataUri, co_await prepareIllustration(file->bytes()));
    co_return std::optional(std::move(dataUri));
}

// Adds a line break on each side that lacks one: between a and b in "ab" the marker gets a break
// before and after, but on an empty line between two others it gets none. The end of the text
// counts as lacking one, so a break follows there.
QString onOwnLine(const QString& marker, const QString& text, EditorText::Range range) {
    const bool startsLine = range.start == 0 || text[range.start - 1] == '\n';
    const bool endsLine = range.end < text.size() && text[range.end] == '\n';
    return (startsLine ? "" : "\n") + marker + (endsLine ? "" : "\n");
}

void placePicture(WorkbenchState& state, const std::string& dataUri, int scale,
                  EditorText::Range range) {
    prepare::IllustrationMap& images = state.workspace().images();
    const QString text = state.editor().visibleText();
    // A picture already in the map keeps its id; otherwise the new id is derived from both the map
    // and the text.
    const prepare::IllustrationMarker marker{
        .id = images.idOf(dataUri).value_or(prepare::nextIllustrationId(images, utf16View(text)))};
    images.set(marker.id, dataUri);
    state.editor().insert(onOwnLine(toQString(marker.resized(scale)), text, range), range);
}

Task<Outcome<>> askAndInsert(WorkbenchRef state) {
    const QString textAtStart = state->editor().visibleText();
    const EditorText::Range range = state->editor().selection();
    const Outcome<std::optional<std::string>> picture = co_await pickPicture();
    if (state && !picture) state->notify(illustrationFailureMessage());
    if (!state || !picture || !*picture) co_return Outcome<>{};

    const std::optional<int> scale = co_await showIllustrationDialog(state->screen(), **picture);
    if (state && scale && state->editor().visibleText() == textAtStart) {
        placePicture(*state, **picture, *scale, range);
    }
    co_return Outcome<>{};
}

Task<Outcome<>> askAndEdit(WorkbenchRef state, prepare::IllustrationMarker marker) {
    const QString textAtStart = state->editor().visibleText();
    const std::string* stored = state->workspace().images().find(marker.id);
    // Copied, since the map may change while the dialog is open.
    const std::string dataUri = stored ? *stored : std::string();
    const std::optional<int> scale =
        co_await showIllustrationDialog(state->screen(), dataUri, marker.scale, /*removable=*/true);
    // Removal puts nothing in place of the marker. The picture stays in the map, where other
    // markers may still refer to it.
    if (state && scale && state->editor().visibleText() == textAtStart) {
        state->editor().rewrite(
            {static_cast<int>(marker.start), static_cast<int>(marker.end)},
            *scale == kRemoveIllustration ? QString() : toQString(marker.resized(*scale)));
    }
    co_return Outcome<>{};
}

}  // namespace

void insertImage(WorkbenchState& state) {
    state.action([&state] { return askAndInsert(&state); });
}

void editImage(WorkbenchState& state, const prepare::IllustrationMarker& marker) {
    state.action([&state, marker] { return askAndEdit(&state, marker); });
}

}  // namespace talvine::desk
