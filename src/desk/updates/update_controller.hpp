#pragma once

#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

#include "desk/services/preference_store.hpp"
#include "desk/updates/update_host.hpp"
#include "desk/updates/update_repository.hpp"

namespace talvine::desk {

enum class UpdatePhase {
    idle,
    checking,
    current,
    available,
    downloading,
    ready,
    preparing,
    restarting,
    failed
};

/// That a check has found a newer release.
struct UpdateNotice {
    int serial = 0;
    QString identifier;
    bool automatic = false;  ///< The check was the one at start-up.

    bool operator==(const UpdateNotice&) const = default;
};

/// What the card and the dialogs show.
struct UpdateState {
    UpdatePhase phase = UpdatePhase::idle;
    std::optional<UpdateProblem> problem;
    std::optional<InstalledApp> installed;
    std::optional<AppRelease> release;
    std::optional<VerifiedPackage> package;
    std::optional<QString> downloadedPath;
    qint64 received = 0;
    qint64 total = 0;
    bool autoCheck = true;
    bool preferenceError = false;
    bool opening = false;
    std::optional<UpdateNotice> notice;

    /// The updater is being prepared, or the application is about to exit for it.
    bool installing() const;
    /// A check, a download, an installation or the opening of a package is under way.
    bool busy() const;
    bool desktopAutomatic() const { return installed && installed->automaticUpdate; }
    bool releaseIsNewer() const;
    bool canDownload() const;
};

/// The application's one update state machine. No operation fails: each ends in a phase and perhaps
/// a problem. One that is asked for while another runs does nothing.
class UpdateController : public QObject {
    Q_OBJECT

public:
    using CanRestart = std::function<bool()>;
    using SaveWork = std::function<Task<bool>()>;

    /// `preferences` is null when the store could not be opened.
    UpdateController(std::shared_ptr<UpdateHost> host, std::shared_ptr<PreferenceStore> preferences,
                     std::shared_ptr<UpdateRepository> repository = createUpdateRepository());
    ~UpdateController() override;

    const UpdateState& state() const { return state_; }

    /// Learns what is installed, and checks for a release unless the user has turned that off.
    Task<> initialize();
    Task<> check(bool automatic = false);
    Task<> download();
    /// Hands the downloaded package to the system.
    Task<> open();
    /// Downloads if need be, prepares the updater, saves the work and exits.
    Task<> updateAndRestart(CanRestart canRestart, SaveWork saveWork);
    /// Stops a download, a preparation or a prepared update.
    void cancel();

    /// Whether the notice may be shown. Each may be once, and an automatic one only if its release
    /// has not been offered yet.
    bool claimNotice(const UpdateNotice& notice);
    /// Holds for this run even if it cannot be stored.
    Task<> setAutoCheck(bool enabled);

    /// Stops everything but an update that the application is already exiting for.
    void dispose();

signals:
    void changed();

private:
    bool isFree() const { return !disposed_ && !restartRunning_ && !state_.busy(); }
    /// Yields a test that fails once this object is disposed or gone.
    std::function<bool()> whileAlive();
    void notify();
    void enter(UpdatePhase phase);

    Task<UpdateResult<>> findRelease();
    Task<> runDownload();
    Task<UpdateResult<>> fetchPackage(SharedCancellation cancellation);
    /// Succeeds only if the application will exit.
    Task<UpdateResult<>> prepareAndExit(CanRestart canRestart, SaveWork saveWork);
    void abortPrepared();

    std::shared_ptr<UpdateHost> host_;
    std::shared_ptr<PreferenceStore> preferences_;
    std::shared_ptr<UpdateRepository> repository_;
    UpdateState state_;

    bool disposed_ = false;
    bool restartWanted_ = false;
    bool restartRunning_ = false;
    SharedCancellation cancellation_;
    std::shared_ptr<PreparedUpdate> prepared_;

    int lastSerial_ = 0;
    int lastClaimedSerial_ = 0;
    QSet<QString> claimedIdentifiers_;
};

}  // namespace talvine::desk
