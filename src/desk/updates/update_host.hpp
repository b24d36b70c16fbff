#pragma once

// What the update controller needs of the machine.

#include <functional>
#include <memory>

#include "desk/async/async.hpp"
#include "desk/updates/update_model.hpp"

namespace talvine::desk {

struct InstalledApp {
    QString version;  ///< Empty for a development build.
    UpdateTarget target;
    bool automaticUpdate = false;
    /// This run follows an update that was rolled back.
    bool failedPreviousUpdate = false;
};

/// Asks a download or a preparation to stop. Work that can stop at once sets a hook meanwhile.
class DownloadCancellation {
public:
    bool cancelled() const { return cancelled_; }
    void cancel() {
        cancelled_ = true;
        if (const auto hook = hook_) hook();
    }
    void setHook(std::function<void()> hook) { hook_ = std::move(hook); }

private:
    bool cancelled_ = false;
    std::function<void()> hook_;
};

using SharedCancellation = std::shared_ptr<DownloadCancellation>;
using DownloadProgress = std::function<void(qint64 received, qint64 total)>;

/// An update that is ready to be installed once the application has exited.
class PreparedUpdate {
public:
    virtual ~PreparedUpdate() = default;

    virtual UpdateResult<> arm() = 0;
    /// Possible even after `arm`.
    virtual void abort() = 0;
};

class UpdateHost {
public:
    virtual ~UpdateHost() = default;

    virtual Task<UpdateResult<InstalledApp>> installed() = 0;

    /// Yields the path of the package, which exists only if its size and hash are right.
    virtual Task<UpdateResult<QString>> download(VerifiedPackage package,
                                                 SharedCancellation cancellation,
                                                 DownloadProgress progress) = 0;

    /// These two take only a path that `download` yielded in this run.
    virtual Task<UpdateResult<>> open(QString path) = 0;
    virtual Task<UpdateResult<std::shared_ptr<PreparedUpdate>>> prepareRestart(
        QString path, VerifiedPackage package, QString version,
        SharedCancellation cancellation) = 0;
};

}  // namespace talvine::desk
