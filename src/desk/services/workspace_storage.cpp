/*
 * Keeps a workspace's texts in the preference store and its uploaded font in a file. Public
 * operations that wait hold a reference to the storage and take a turn in the chain, so they run
 * one at a time and outlive the workspace. The private store functions take no turn: they run
 * inside their caller's, and asking for another would make them wait for themselves.
 */
#include "desk/services/workspace_storage.hpp"

#include "desk/services/workspace_draft.hpp"

namespace talvine::desk {

PreferencesWorkspaceStorage::PreferencesWorkspaceStorage(
    std::shared_ptr<PreferenceStore> preferences, FontStorage fontFile)
    : preferences_(std::move(preferences)), fontFile_(std::move(fontFile)) {}

std::optional<QString> PreferencesWorkspaceStorage::read(const QString& key) const {
    const QVariant value = preferences_->read(key);
    // A value of another type counts as absent.
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString();
}

Task<Outcome<>> PreferencesWorkspaceStorage::store(QString key, QString value) {
    const bool saved = co_await preferences_->write(key, value);
    if (!saved) co_return failure(Failure::Kind::Io, "Unable to save workspace");
    co_return {};
}

Task<Outcome<>> PreferencesWorkspaceStorage::write(QString key, QString value) {
    const auto self = shared_from_this();
    const SerialChain::Turn turn = co_await chain_.turn();
    co_return co_await store(key, value);
}

Task<Outcome<>> PreferencesWorkspaceStorage::writeDraft(std::shared_ptr<const WorkspaceDraft> draft,
                                                        std::optional<Upload> font, bool saveFont) {
    const auto self = shared_from_this();
    const SerialChain::Turn turn = co_await chain_.turn();
    // The file is written only when the font differs from the one last read or written. It comes
    // before the draft, so a draft that mentions an upload is not stored if the font could not be.
    if (saveFont && font != lastSavedFont_) {
        auto writeFont = [file = fontFile_, font] { return file.write(font); };
        CO_CHECK(co_await inBackground(writeFont));
        lastSavedFont_ = font;
    }
    auto encode = [draft] { return draft->encode(); };
    const EncodedDraft encoded = co_await inBackground(encode);
    CO_CHECK(co_await store(workspace_keys::kDraft, encoded.draft));
    co_return co_await storeFineExtension(encoded.fineExtension);
}

// Runs after the draft is stored. With nothing stored and an empty extension it writes nothing;
// once a value exists, an empty extension overwrites it, so that old fine edits do not linger.
Task<Outcome<>> PreferencesWorkspaceStorage::storeFineExtension(QString extension) {
    const auto stored = read(workspace_keys::kFineExtension);
    const bool needed = stored || !extension.isEmpty();
    // The store reads back a value even when saving it failed, so our own record must agree.
    const bool upToDate = stored == extension && lastFineExtension_ == extension;
    if (needed && !upToDate) {
        // Cleared before the write: if that fails, the record stays empty and the next save tries
        // again.
        lastFineExtension_.reset();
        CO_CHECK(co_await store(workspace_keys::kFineExtension, extension));
    }
    lastFineExtension_ = extension;
    co_return {};
}

Task<std::optional<Upload>> PreferencesWorkspaceStorage::readFont() {
    const auto self = shared_from_this();
    const SerialChain::Turn turn = co_await chain_.turn();
    auto readFile = [file = fontFile_] { return file.read().value_or(std::nullopt); };
    // Remembered so that the next draft with the same font does not rewrite the file.
    lastSavedFont_ = co_await inBackground(readFile);
    co_return std::optional<Upload>(lastSavedFont_);
}

}  // namespace talvine::desk
