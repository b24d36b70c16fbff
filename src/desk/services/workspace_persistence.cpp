// How a `Workspace` is saved and restored.

#include <QPointer>

#include "desk/models/json_reading.hpp"
#include "desk/services/workspace.hpp"
#include "desk/services/workspace_draft.hpp"
#include "desk/services/workspace_storage.hpp"

namespace talvine::desk {
namespace {

// Not a coroutine itself: both reads are done before it returns, so the reference to `storage` is
// not needed during the background work, which has its own copy of the texts.
Task<SavedWorkspace> readDraft(const PreferencesWorkspaceStorage& storage) {
    const EncodedDraft encoded{storage.read(workspace_keys::kDraft).value_or(QString()),
                               storage.read(workspace_keys::kFineExtension).value_or(QString())};
    return inBackground([encoded] { return SavedWorkspace::decode(encoded); });
}

}  // namespace

Task<> Workspace::initialize() {
    // The exchange marks the call before any wait, so a second call returns at once even while the
    // first is still running.
    if (disposed_ || std::exchange(initializeCalled_, true)) co_return;
    const auto alive = [self = QPointer(this)] { return self && !self->disposed_; };
    const std::int64_t revision = editRevision_;
    const FontStorage fontFile(options_.supportDirectory);

    std::shared_ptr<PreferenceStore> preferences = options_.preferences;
    if (!preferences) preferences = co_await FilePreferenceStore::open(options_.supportDirectory);
    const auto storage = std::make_shared<PreferencesWorkspaceStorage>(preferences, fontFile);
    SavedWorkspace saved = co_await readDraft(*storage);
    if (!alive()) co_return;
    // Set only after the draft has been read. Until then persistDraft() and write() yield false,
    // so an early save cannot overwrite the stored draft before it is restored.
    storage_ = storage;

    const auto packages = storage->read(workspace_keys::kTexPackages);
    // Packages changed during the wait are marked dirty and win over the stored ones.
    if (packages && !packagesDirty_) texPackages_.restoreStorageJson(packages->toStdString());
    // What the user has begun meanwhile wins over the draft.
    if (editRevision_ == revision) {
        // Read before `saved` is moved from.
        const bool hasFont = saved.uploadedFont;
        restoreDraft(std::move(saved));
        if (hasFont) co_await restoreFont();
    }
    // Reached with dirty packages either through the user or because the draft's snapshot differed
    // from the stored packages.
    if (alive() && packagesDirty_) co_await saveTexPackages();
    if (!alive()) co_return;

    const auto address = storage->read(workspace_keys::kEngineAddress);
    if (address && *address != api_->baseUrl() && !managedBackend()) replaceClient(*address);

    initialized_ = true;
    // Edits made before `storage_` was set could not be saved then, so they are saved now.
    if (editRevision_ != revision) co_await persist();
    if (!alive()) co_return;
    notify();
    co_await connect();
}

// Replaces only the parts that were found. The text comes first because the fine history is
// restored against `text_`.
void Workspace::restoreDraft(SavedWorkspace saved) {
    if (saved.text) text_ = std::move(*saved.text);
    if (saved.settings) settings_.restore(*saved.settings);
    if (saved.images) images_ = std::move(*saved.images);
    if (saved.fineEdits) {
        fineHistory_.restore(text_, std::move(saved.fineEdits));
        fineMode_ = true;
    }
    if (saved.texPackages) {
        const std::string before = texPackages_.toStorageJson();
        if (texPackages_.applyDocumentSnapshot(*saved.texPackages)) {
            // Comparing the stored form before and after avoids a needless write when the draft
            // brings the same packages.
            packagesDirty_ = texPackages_.toStorageJson() != before;
        }
    }
}

Task<> Workspace::restoreFont() {
    const QPointer self(this);
    const std::uint64_t serial = fontSerial_;
    // While this is set, makeDraft() still reports an uploaded font and persistDraft() leaves the
    // font file alone. Without it, a save during the read would take the empty `fontFile_` for a
    // removed font.
    fontRestorePending_ = true;
    std::optional<Upload> font = co_await storage_->readFont();
    if (!self) co_return;
    // A different serial means the font changed during the read, so the file's content is outdated
    // and is dropped.
    if (fontSerial_ == serial) fontFile_ = std::move(font);
    fontRestorePending_ = false;
}

WorkspaceDraft Workspace::makeDraft() const {
    WorkspaceDraft draft{text_, settings_, texPackageSnapshot(), images_};
    draft.uploadedFont = fontFile_ || fontRestorePending_;
    const FineEdits* edits = fineHistory_.forText(text_);
    // Fine edits are saved only if they belong to the present text and adjust something; the shown
    // page goes along with them.
    if (edits && !edits->adjustments.empty()) {
        draft.fineEdits = *edits;
        draft.shownFinePage = currentFinePage();
    }
    return draft;
}

Task<bool> Workspace::persistDraft() {
    // This save covers what the timer was waiting to save.
    persistTimer_.stop();
    if (disposed_ || !storage_) co_return false;
    // Both writes take their place in the chain before the first wait, so that a later draft can
    // never land before this one.
    Task<bool> packages = saveTexPackages();
    Task<bool> draft = reported(storage_->writeDraft(std::make_shared<WorkspaceDraft>(makeDraft()),
                                                     fontFile_, !fontRestorePending_));
    // Both results are awaited before they are combined, so a failed package write does not cut
    // short the wait for the draft.
    const bool packagesSaved = co_await packages;
    const bool draftSaved = co_await draft;
    co_return (packagesSaved && draftSaved);
}

// After disposal nothing new is saved, but the caller still waits for writes already queued.
Task<> Workspace::persist() {
    if (!disposed_) {
        co_await persistDraft();
    } else if (storage_) {
        co_await storage_->drained();
    }
}

Task<> Workspace::flush() {
    const QPointer self(this);
    // An edit made during a save leaves another one pending, so the loop runs until none is left
    // or the workspace is gone.
    do {
        co_await persist();
    } while (self && savePending());
}

Task<bool> Workspace::saveTexPackages() {
    if (!packagesDirty_) co_return true;
    const QPointer self(this);
    const std::string text = texPackages_.toStorageJson();
    bool saved = co_await write(workspace_keys::kTexPackages, toQString(text));
    // The mark is cleared only if the packages still match the text just written. A change during
    // the write, or a failed write, leaves them dirty for the next save.
    if (self && saved && texPackages_.toStorageJson() == text) packagesDirty_ = false;
    co_return saved;
}

Task<bool> Workspace::write(QString key, QString value) {
    if (disposed_ || !storage_) co_return false;
    co_return co_await reported(storage_->write(key, value));
}

// Reduces an outcome to a bool and shows a failure in the workspace. If the workspace is gone by
// then, the message is dropped but the result is still returned.
Task<bool> Workspace::reported(Task<Outcome<>> write) {
    const QPointer self(this);
    const Outcome<> outcome = co_await write;
    if (self && !outcome) {
        setError(outcome.error().message);
        notify();
    }
    co_return outcome.has_value();
}

Task<bool> Workspace::savePreset() {
    return write(workspace_keys::kPreset, toQString(json::dump(settings_.toJson())));
}

bool Workspace::loadPreset() {
    if (disposed_ || !storage_) return false;
    const auto text = storage_->read(workspace_keys::kPreset);
    // A missing preset becomes an empty text, which does not parse as an object, so both cases
    // yield false and leave the settings untouched.
    const auto preset = parseJsonObject(text.value_or(QString()).toStdString());
    if (!preset) return false;
    settings_.restore(*preset);
    edit();
    return true;
}

}  // namespace talvine::desk
