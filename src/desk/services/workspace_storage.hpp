#pragma once

#include <memory>
#include <optional>

#include "desk/services/font_storage.hpp"
#include "desk/services/preference_store.hpp"

namespace talvine::desk {

struct WorkspaceDraft;

/// The preference keys of a workspace; each holds a text.
namespace workspace_keys {
inline constexpr char kDraft[] = "talvine.workspace";
inline constexpr char kFineExtension[] = "talvine.fineEditExtension";
inline constexpr char kTexPackages[] = "talvine.texPackages";
inline constexpr char kEngineAddress[] = "talvine.engineAddress";
inline constexpr char kPreset[] = "talvine.preset";
}  // namespace workspace_keys

/// Where one workspace is kept. Writes happen one after another in the order in which they were
/// asked for, whether or not earlier ones failed, and go on after the workspace is gone.
class PreferencesWorkspaceStorage
    : public std::enable_shared_from_this<PreferencesWorkspaceStorage> {
public:
    PreferencesWorkspaceStorage(std::shared_ptr<PreferenceStore> preferences, FontStorage fontFile);

    /// Nothing when the key holds no text.
    std::optional<QString> read(const QString& key) const;
    Task<Outcome<>> write(QString key, QString value);

    /// With `saveFont`, first brings the font file in line with `font`.
    Task<Outcome<>> writeDraft(std::shared_ptr<const WorkspaceDraft> draft,
                               std::optional<Upload> font, bool saveFont);

    /// Nothing when there is no font file, or a damaged one.
    Task<std::optional<Upload>> readFont();

    Task<> drained() const { return chain_.drained(); }

private:
    Task<Outcome<>> store(QString key, QString value);
    Task<Outcome<>> storeFineExtension(QString extension);

    std::shared_ptr<PreferenceStore> preferences_;
    FontStorage fontFile_;
    SerialChain chain_;
    std::optional<Upload> lastSavedFont_;
    std::optional<QString> lastFineExtension_;
};

}  // namespace talvine::desk
