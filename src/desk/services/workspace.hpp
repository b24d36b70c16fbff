#pragma once

#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "desk/models/fine_edit_history.hpp"
#include "desk/models/settings.hpp"
#include "desk/view_models/generation_view_model.hpp"
#include "prepare/markdown/illustrations.hpp"
#include "prepare/tex_packages/tex_package_store.hpp"

namespace talvine::desk {

class PreferenceStore;
class PreferencesWorkspaceStorage;
struct SavedWorkspace;
struct WorkspaceDraft;

/// The address of a stand-alone engine on this machine.
inline constexpr char defaultBase[] = "http://127.0.0.1:5006";

struct WorkspaceOptions {
    std::shared_ptr<HandwritingApi> api;  ///< By default a client for `defaultBase`.
    bool managedBackend = false;          ///< The engine is our child process.
    std::function<Settings()> settingsFactory;
    QString supportDirectory;                      ///< Where the files are kept; required.
    std::shared_ptr<PreferenceStore> preferences;  ///< By default the files in that directory.
    GenerationTiming timing;
};

/// The application's state, which every screen reads and edits. Setters announce nothing: after
/// changing what goes on the page, call `edit`; after anything else, `notify`.
class Workspace : public QObject {
    Q_OBJECT

public:
    explicit Workspace(WorkspaceOptions options = {});
    ~Workspace() override;

    // ---- The document

    /// The source sent to the engine, with illustrations as markers.
    const QString& text() const { return text_; }
    void setText(QString text) { text_ = std::move(text); }
    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }
    Settings createDefaultSettings() const;
    prepare::IllustrationMap& images() { return images_; }
    const prepare::IllustrationMap& images() const { return images_; }

    const std::optional<Upload>& fontFile() const { return fontFile_; }
    void setFontFile(std::optional<Upload> font);
    const std::optional<Upload>& background() const { return background_; }
    /// Another upload than the current one also clears `backgroundRuled`.
    void setBackground(std::optional<Upload> background);
    bool backgroundRuled() const { return backgroundRuled_; }

    /// Records a change: the pages become stale and the draft is saved shortly. An ink-only change
    /// keeps the pages current, since they are composited here, unless the engine blurs them.
    void edit(bool inkOnly = false);
    void editInk(const InkLook& look);
    std::int64_t editRevision() const { return editRevision_; }
    void notify();

    // ---- The engine

    const std::shared_ptr<HandwritingApi>& api() const { return api_; }
    const EngineCapabilities& capabilities() const { return api_->capabilities(); }
    bool managedBackend() const { return options_.managedBackend; }
    const QString& supportDirectory() const { return options_.supportDirectory; }
    bool connected() const { return connected_; }
    const QString& engineVersion() const { return engineVersion_; }
    const QStringList& fonts() const { return fonts_; }

    /// Reads the engine's fonts, version and capabilities.
    Task<> connect();
    using QObject::connect;

    /// Points a workspace that is not managed at another engine.
    Task<> setBase(QString address);

    // ---- Generation

    const GenerationViewModel& generation() const { return generation_; }
    /// Yields true when the run finished and its result was published.
    Task<bool> generate(GenerateOptions options = {});
    Task<> cancel() { return generation_.cancel(); }
    bool stopping() const { return generation_.stopping(); }
    /// Whether the pages on show were made before the last edit.
    bool previewStale() const;
    bool pngBlurActive() const;

    /// Replaces the page images and drops their layers.
    void setPages(QByteArrayList pages) { generation_.setPages(std::move(pages)); }
    void setPage(int index) { generation_.setPageIndex(index); }
    /// No pages, and back to the first.
    void clearPreview();
    void clearExport() { generation_.clearExport(); }
    void setError(QString message) { generation_.setError(std::move(message)); }

    // ---- Fine editing

    bool fineMode() const { return fineMode_; }
    bool finePreviewNeedsRefresh() const { return fineMode_ && previewStale(); }
    /// Makes sure that the page on show has editable glyphs, rendering it again if need be.
    Task<bool> enterFineEdit();
    const FineAdjustments& fineAdjustments(const FinePage& page) const;
    /// One undo step. Ignored during a run, on a stale preview and for another page than that
    /// shown.
    void applyFineEdits(const FinePage& page, std::span<const FineAdjustment> changes);
    bool canFineUndo() const;
    bool canFineRedo() const;
    void stepFineHistory(bool redo);

    // ---- TeX packages. A change is recorded and saved at once.

    std::vector<prepare::TexPackage> activeTexPackages() const;
    std::vector<prepare::TexPackage> allTexPackages() const;
    std::vector<std::string> enabledTexPackageIds() const;
    std::shared_ptr<const prepare::CompiledTexPackages> compiledTexPackages() const;
    prepare::TexPackageSnapshot texPackageSnapshot() const;
    std::string exportTexPackagesJson(std::span<const std::string> ids) const;
    prepare::TexDiagnostics saveCustomTexPackage(const prepare::TexPackage& package);
    void deleteCustomTexPackage(std::string_view id);
    prepare::TexPackageImport importTexPackagesJson(std::string_view text);
    void resetTexPackagesToDefaults();
    void setTexPackageEnabled(std::string_view id, bool enabled);

    // ---- Saving and restoring

    /// Restores what was saved, once, and then connects.
    Task<> initialize();
    bool initialized() const { return initialized_; }

    /// Saves the draft. A failure becomes the generation's message and yields false.
    Task<bool> persistDraft();
    /// The same without the result. After `dispose` it only waits for the writes under way.
    Task<> persist();
    /// Whether a change is waiting for its delayed save.
    bool savePending() const { return persistTimer_.isActive(); }
    /// Completes when no change is left unsaved, including those made while it waits.
    Task<> flush();

    Task<bool> savePreset();
    /// False when there is no readable preset.
    bool loadPreset();

    /// Starts a last save, stops the running task and lets go of everything.
    void dispose();
    bool disposed() const { return disposed_; }

signals:
    void changed();

private:
    friend class WorkspaceDocuments;

    bool canBeSent(bool pdf) const;
    GenerationRequest makeRequest(const GenerateOptions& options) const;
    void addFineEditFields(Fields& fields, bool preview) const;
    FinePagePtr currentFinePage() const;
    std::optional<QString> currentFineKey() const;
    void replaceClient(const QString& address);
    void packagesChanged();

    void restoreDraft(SavedWorkspace saved);
    Task<> restoreFont();
    WorkspaceDraft makeDraft() const;
    Task<bool> saveTexPackages();
    Task<bool> write(QString key, QString value);
    Task<bool> reported(Task<Outcome<>> write);

    WorkspaceOptions options_;
    std::shared_ptr<HandwritingApi> api_;
    GenerationViewModel generation_;
    bool connected_ = false;
    QString engineVersion_;
    QStringList fonts_;

    QString text_;
    Settings settings_;
    prepare::IllustrationMap images_;
    std::optional<Upload> fontFile_;
    std::optional<Upload> background_;
    bool backgroundRuled_ = false;
    bool fineMode_ = false;
    FineEditHistory fineHistory_;
    prepare::TexPackageStore texPackages_;
    std::int64_t editRevision_ = 0;

    // An operation that waits remembers its counter; if that has moved on, it was overtaken.
    std::uint64_t connectSerial_ = 0;
    std::uint64_t fontSerial_ = 0;
    std::uint64_t backgroundSerial_ = 0;
    std::uint64_t selectionToken_ = 0;
    std::uint64_t detectionToken_ = 0;

    /// Null until the saved draft has been read, so that nothing can overwrite it unread.
    std::shared_ptr<PreferencesWorkspaceStorage> storage_;
    QTimer persistTimer_;
    bool packagesDirty_ = false;
    bool fontRestorePending_ = false;
    bool initializeCalled_ = false;
    bool initialized_ = false;
    bool disposed_ = false;
};

}  // namespace talvine::desk
