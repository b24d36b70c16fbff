/*
 * Connects the workbench to the studio's dialogs: each tool gathers what its dialog needs from the
 * editor and the workspace, and some carry the answer back into the text. The coroutines hold a
 * WorkbenchRef and test it before they use the workbench again after a wait, since it may be gone
 * by then. The package manager can also be opened from the prepare dialog, which then receives the
 * packages active afterwards.
 */
#include "desk/workbench/editor/studio_tools.hpp"

#include "desk/models/convert.hpp"
#include "desk/services/file_exchange.hpp"
#include "desk/services/host.hpp"
#include "prepare/markdown/letter.hpp"

namespace talvine::desk {
namespace {

/// Yields the packages that are active once the manager has closed.
Task<std::vector<prepare::TexPackage>> managePackages(WorkbenchRef state) {
    if (state) co_await texPackagesDialog(state);
    co_return state ? state->workspace().activeTexPackages() : std::vector<prepare::TexPackage>();
}

Task<Outcome<std::optional<std::string>>> pickPackageFile() {
    const QStringList extensions{"json"};
    CO_TRY(const std::optional<Upload> file, co_await pickUpload(extensions));
    if (!file) co_return std::nullopt;
    co_return std::string(uploadText(*file));
}

Task<Outcome<bool>> savePackageFile(const QString& name, const std::string& text) {
    // The name must end in .json: five characters are cut and the extension is passed separately,
    // so "cards.json" is handed on as "cards".
    return saveBytes(toQByteArray(text), "json", name.chopped(QLatin1String(".json").size()));
}

}  // namespace

Task<> prepareTextDialog(WorkbenchRef state) {
    if (state->documentToolsLocked()) co_return;
    const auto manage = [state] { return managePackages(state); };
    const std::vector<prepare::TexPackage> packages = state->workspace().activeTexPackages();
    const std::optional<prepare::TableMode> mode = co_await showPrepareTextDialog(
        state->screen(), packages, state->editor().preparation().tableMode(), manage);
    // The lock may have closed while the dialog was open, so it is tested again. The packages are
    // read afresh below, because the manager may have changed them since the first reading.
    if (!state || !mode || state->documentToolsLocked()) co_return;
    state->editor().preparation().run(*mode, l10n::isEnglish(),
                                      state->workspace().activeTexPackages());
}

Task<> letterDialog(WorkbenchRef state) {
    const prepare::LetterParts guess =
        prepare::extractLetterEnding(utf16View(state->editor().visibleText()));
    const std::optional<prepare::LetterParts> parts =
        co_await showLetterDialog(state->screen(), guess);
    if (!state || !parts) co_return;
    const QString letter =
        toQString(prepare::formatLetter(parts->body, parts->signature, parts->date));
    // The letter is visible text, while replace takes source, so it is encoded first.
    state->editor().replace(state->editor().encodeEditorText(letter));
}

void textPreview(WorkbenchState& state) {
    const auto openLink = [](const QUrl& address) { host().urls.open(address); };
    showTextPreviewDialog(state.screen(), openLink, state.workspace().activeTexPackages(),
                          state.editor().visibleText());
}

Task<> texPackagesDialog(WorkbenchRef state, int initialTabIndex) {
    if (state->locked()) co_return;
    // Runs while the dialog is open, so it checks for itself that the workbench still exists.
    const auto insert = [state](const QString& snippet) {
        if (state) state->editor().insert(snippet);
    };
    const TexPackageHooks hooks{insert, pickPackageFile, savePackageFile};
    co_await showTexPackagesDialog(state->screen(), initialTabIndex, hooks, state->workspace());
}

void texPackagesGuideDialog(WorkbenchState& state) {
    if (!state.locked())
        showTexPackagesGuideDialog(state.screen(), state.workspace().allTexPackages());
}

void openTexPackagesFromGuide(WorkbenchState& state, int initialTabIndex) {
    // Tested before navigating, so that a locked workbench is not moved to the editor for a dialog
    // that would not open.
    if (state.locked()) return;
    state.openGuideTarget(GuideTarget::Editor);
    texPackagesDialog(&state, initialTabIndex);
}

}  // namespace talvine::desk
