#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

#include "desk/services/desktop_backend.hpp"
#include "desk/services/preference_store.hpp"
#include "desk/services/startup_updates.hpp"
#include "desk/services/workspace.hpp"

namespace talvine::desk {

struct BootstrapOptions {
    QString supportDirectory;  ///< By default the user's own, looked for at every start.
    QString engineExecutable = DesktopBackend::bundledExecutable();
    std::shared_ptr<StartupUpdates> updates;  ///< Null in a build that does not update itself.
    GenerationTiming timing;
};

/// Brings the application up and down: finishes an interrupted update, starts the engine, opens the
/// workspace, notices an engine that dies, and saves and stops at exit.
class DesktopBootstrap : public QObject {
    Q_OBJECT

public:
    enum class Phase { idle, startingEngine, openingWorkspace, ready, failed };

    explicit DesktopBootstrap(BootstrapOptions options = {});
    ~DesktopBootstrap() override;

    Phase phase() const { return phase_; }
    /// Whether the last start failed because another instance works with the same data.
    bool dataInUse() const { return dataInUse_; }

    /// Both are set while the phase is `ready`. The workspace lasts until the next `start`.
    Workspace* workspace() const { return workspace_.get(); }
    const std::shared_ptr<PreferenceStore>& preferences() const { return preferences_; }

    /// Starts afresh; nothing unless the phase is `idle` or `failed`.
    Task<> start();

    /// Tells a waiting update that this version works. Call it once the workbench has been drawn.
    void confirmHealth();

    /// The system has suspended the application.
    void paused();

    /// Saves everything and stops the engine; afterwards the process may end.
    Task<> prepareToExit();

signals:
    void phaseChanged();

private:
    void setPhase(Phase phase);
    Task<> releasePreviousAttempt();
    Task<Outcome<>> bringUp();
    Task<Outcome<>> recoverAndExit(std::shared_ptr<StartupUpdates::Recovery> recovery);
    Task<Outcome<>> openWorkspace(std::shared_ptr<HandwritingApi> api);
    Task<> watchEngine();

    /// Yields a test that fails once this object is closing or gone.
    std::function<bool()> whileOpen();

    BootstrapOptions options_;
    Phase phase_ = Phase::idle;
    bool closing_ = false;
    bool dataInUse_ = false;
    std::shared_ptr<PreferenceStore> preferences_;
    std::shared_ptr<StartupUpdates::Transaction> transaction_;
    std::shared_ptr<DesktopBackend> backend_;
    std::unique_ptr<Workspace> workspace_;
};

}  // namespace talvine::desk
