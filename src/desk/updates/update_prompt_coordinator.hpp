#pragma once

#include <QTimer>

#include "desk/updates/update_controller.hpp"

namespace talvine::desk {

/// Offers each of the controller's notices at most once, as soon as the screen is free for it. It
/// must not outlive the controller.
class UpdatePromptCoordinator : public QObject {
public:
    using CanShow = std::function<bool()>;
    /// Completes when the user has dealt with the notice.
    using Show = std::function<Task<>(UpdateNotice)>;

    UpdatePromptCoordinator(UpdateController& controller, CanShow canShow, Show show);

    /// Looks for a notice to offer, on the next turn of the event loop.
    void evaluate();

private:
    bool hasNewNotice() const;
    Task<> attempt();

    UpdateController& controller_;
    CanShow canShow_;
    Show show_;
    QTimer nextAttempt_;
    bool showing_ = false;
    int lastAttemptedSerial_ = 0;
};

}  // namespace talvine::desk
