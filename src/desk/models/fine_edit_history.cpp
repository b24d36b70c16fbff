/*
 * Keeps the current set of fine edits between two stacks of earlier and undone states. `text_` and
 * the key inside `current_` say what the set belongs to, and both must match before a step is
 * taken or a change is built on it. `apply` works on a copy and commits only at the end, so a
 * refused change leaves the history untouched.
 */
#include "desk/models/fine_edit_history.hpp"

#include <utility>

namespace talvine::desk {

// The pointer leads into `current_`, so it must not be kept across `step`, `apply` or `restore`.
const FineEdits* FineEditHistory::forText(const QString& text) const {
    return current_ && text_ == text ? &*current_ : nullptr;
}

const FineEdits* FineEditHistory::forPage(const QString& text, const QString& pageKey) const {
    const FineEdits* edits = forText(text);
    return edits && edits->key == pageKey ? edits : nullptr;
}

const FineAdjustments& FineEditHistory::adjustmentsFor(const QString& pageKey) const {
    // Static because the function returns a reference, which must stay valid after the call.
    static const FineAdjustments none;
    return current_ && current_->key == pageKey ? current_->adjustments : none;
}

bool FineEditHistory::canStep(const QString& text, const std::optional<QString>& pageKey,
                              bool redo) const {
    return pageKey && forPage(text, *pageKey) && !(redo ? redo_ : undo_).empty();
}

bool FineEditHistory::step(const QString& text, const std::optional<QString>& pageKey, bool redo) {
    // Passing this check also guarantees that `current_` holds a value, which is dereferenced
    // below.
    if (!canStep(text, pageKey, redo)) return false;
    std::deque<State>& source = redo ? redo_ : undo_;
    State next = std::move(source.back());
    source.pop_back();
    // An empty set keeps the key, so that redo stays possible.
    if (!next) next = FineEdits{current_->key, {}, current_->rollbackKey};
    (redo ? undo_ : redo_).push_back(std::exchange(current_, std::move(next)));
    return true;
}

bool FineEditHistory::apply(const QString& text, const QString& pageKey,
                            std::span<const FineAdjustment> changes,
                            const std::optional<QString>& rollbackKey) {
    const FineEdits* base = forPage(text, pageKey);
    FineEdits next = base ? *base : FineEdits{pageKey};
    bool changed = false;
    for (const FineAdjustment& change : changes) {
        const bool identity = change == defaultFineAdjustment(change.id);
        // Removing a missing entry or setting an equal one reports no change, so a batch of such
        // changes adds no undo step.
        changed |= identity ? next.adjustments.remove(change.id) : next.adjustments.set(change);
    }
    // The size is tested after the whole batch, so removals make room for additions.
    if (!changed || next.adjustments.size() > FineEdits::kMaxAdjustments) return false;
    if (rollbackKey) next.rollbackKey = rollbackKey;

    if (!base) undo_.clear();
    if (undo_.size() >= kMaxUndoSteps) undo_.pop_front();
    // `base` points into `current_`, so its contents must not be read after this move; `next`
    // already has its copy.
    undo_.push_back(base ? std::move(current_) : std::nullopt);
    redo_.clear();
    restore(text, std::move(next));
    return true;
}

void FineEditHistory::restore(const QString& text, std::optional<FineEdits> edits) {
    text_ = text;
    current_ = std::move(edits);
}

}  // namespace talvine::desk
