/*
 * Turns calls to refresh() into at most one pending tick, which starts either a full preview or a
 * one-page sample through the given routines. During a drag refresh() arms sampleTick(); otherwise
 * it restarts the quiet period before fullTick(). Both ticks look at the revision again when they
 * fire, and the counters and revision marks tell late callbacks that they no longer apply.
 */
#include "desk/view_models/live_preview_scheduler.hpp"

#include <QPointer>

#include <utility>

namespace talvine::desk {

LivePreviewScheduler::LivePreviewScheduler(Routines routines, LivePreviewDelays delays)
    : routines_(std::move(routines)), delays_(delays) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    // A tick may arm the next one, so it is taken out before it runs.
    connect(&timer_, &QTimer::timeout, this, [this] { std::exchange(tick_, {})(); });
}

void LivePreviewScheduler::refresh() {
    if (!enabled_ || !routines_.canGenerate()) {
        timer_.stop();
        return;
    }
    if (dragging_) {
        // A sample that is already armed is left to fire; restarting it on each change would put
        // it off for as long as the slider moves.
        if (timer_.isActive()) return;
        const auto revision = nextRevision();
        if (!revision || revision == sampledRevision_) return;
        arm(delays_.sample, [this, drag = dragGeneration_] { sampleTick(drag); });
        return;
    }
    timer_.stop();
    const auto draft = nextDraft();
    if (!draft) return;
    const auto quiet = draft->full ? delays_.allPages : delays_.currentPage;
    // The revision that was current at release goes out without a pause. With the default delays
    // another one waits 350 ms, or 750 ms when all pages show.
    arm(releaseRevision_ == draft->revision ? std::chrono::milliseconds::zero() : quiet,
        [this, revision = draft->revision] { fullTick(revision); });
}

LivePreviewScheduler::Forget LivePreviewScheduler::markSubmitted(std::int64_t revision) {
    submittedRevision_ = revision;
    return [self = QPointer(this), token = ++submissionToken_] {
        if (self && self->submissionToken_ == token) self->submittedRevision_.reset();
    };
}

void LivePreviewScheduler::setEnabled(bool on) {
    // Both counters move on, so that callbacks handed out before the switch change nothing.
    ++dragGeneration_;
    ++submissionToken_;
    dragging_ = false;
    releaseRevision_.reset();
    submittedRevision_.reset();
    enabled_ = on && !disposed_;
    refresh();
}

void LivePreviewScheduler::setDragging(bool dragging) {
    if (!enabled_ || dragging == dragging_) return;
    timer_.stop();
    ++dragGeneration_;
    dragging_ = dragging;
    sampledRevision_.reset();
    // None when the preview already shows this revision or it was submitted, so there is nothing
    // to hurry.
    releaseRevision_ = dragging ? std::nullopt : nextRevision();
    refresh();
}

void LivePreviewScheduler::dispose() {
    disposed_ = true;
    setEnabled(false);
}

std::optional<LivePreviewDraft> LivePreviewScheduler::nextDraft() const {
    if (!enabled_) return std::nullopt;
    const auto draft = routines_.draftSource();
    if (!draft || draft->previewRevision == draft->revision) return std::nullopt;
    return submittedRevision_ == draft->revision ? std::nullopt : draft;
}

std::optional<std::int64_t> LivePreviewScheduler::nextRevision() const {
    const auto draft = nextDraft();
    return draft ? std::optional(draft->revision) : std::nullopt;
}

void LivePreviewScheduler::arm(std::chrono::milliseconds delay, std::function<void()> tick) {
    tick_ = std::move(tick);
    timer_.start(delay);
}

void LivePreviewScheduler::fullTick(std::int64_t revision) {
    // A tick armed for revision 7 does nothing once the draft is at 8 or 7 has been submitted.
    if (!routines_.canGenerate() || nextRevision() != revision) return;
    releaseRevision_.reset();
    routines_.runFull(markSubmitted(revision));
}

void LivePreviewScheduler::sampleTick(std::uint64_t drag) {
    if (!routines_.canGenerate()) return;
    const auto revision = nextRevision();
    if (!revision || revision == sampledRevision_) return;
    sampledRevision_ = revision;

    const QPointer self(this);
    const auto stillDragging = [self, drag] {
        return self && self->dragGeneration_ == drag && self->dragging_;
    };
    routines_.runSample(stillDragging, [self, stillDragging, revision] {
        // A late refusal of revision 7 must not lift the mark that the same drag has since set for
        // 8.
        if (stillDragging() && self->sampledRevision_ == revision) self->sampledRevision_.reset();
    });
}

}  // namespace talvine::desk
