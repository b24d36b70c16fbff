/*
 * Waits until a new notice may be shown, claims it from the controller and shows it, one at a
 * time. Changes in the controller lead to evaluate, which arms a single-shot timer; the timer runs
 * attempt, and attempt calls evaluate again when the showing ends, for a notice that came
 * meanwhile.
 */
#include "desk/updates/update_prompt_coordinator.hpp"

#include <QPointer>

namespace talvine::desk {
namespace {

constexpr std::chrono::milliseconds kRetryDelay{400};

}  // namespace

UpdatePromptCoordinator::UpdatePromptCoordinator(UpdateController& controller, CanShow canShow,
                                                 Show show)
    : controller_(controller), canShow_(std::move(canShow)), show_(std::move(show)) {
    nextAttempt_.setSingleShot(true);
    nextAttempt_.callOnTimeout(this, [this] { attempt(); });
    connect(&controller, &UpdateController::changed, this, &UpdatePromptCoordinator::evaluate);
    evaluate();
}

bool UpdatePromptCoordinator::hasNewNotice() const {
    const auto& notice = controller_.state().notice;
    return !showing_ && notice && notice->serial > lastAttemptedSerial_;
}

void UpdatePromptCoordinator::evaluate() {
    // A retry that is already waiting keeps its delay.
    if (hasNewNotice() && !nextAttempt_.isActive()) nextAttempt_.start(0);
}

Task<> UpdatePromptCoordinator::attempt() {
    if (!hasNewNotice()) co_return;
    if (!canShow_()) {
        nextAttempt_.start(kRetryDelay);
        co_return;
    }
    const UpdateNotice notice = *controller_.state().notice;
    // Recorded before the claim, so that a refused claim is not tried again.
    lastAttemptedSerial_ = notice.serial;
    if (!controller_.claimNotice(notice)) co_return;

    const QPointer alive(this);
    showing_ = true;
    co_await show_(notice);
    if (!alive) co_return;
    showing_ = false;
    evaluate();
}

}  // namespace talvine::desk
