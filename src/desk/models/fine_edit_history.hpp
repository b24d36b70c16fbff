#pragma once

#include <deque>
#include <optional>
#include <span>

#include "desk/models/fine_edits.hpp"

namespace talvine::desk {

/// The fine edits in force, with undo and redo. It follows one editor text and one page layout at a
/// time: the first change under another starts the history afresh.
class FineEditHistory {
public:
    static constexpr std::size_t kMaxUndoSteps = 50;

    /// The set in force if it was made for exactly this text, or null.
    const FineEdits* forText(const QString& text) const;

    /// The adjustments in force if they are bound to this page key, whatever the text; else none.
    const FineAdjustments& adjustmentsFor(const QString& pageKey) const;

    bool canStep(const QString& text, const std::optional<QString>& pageKey, bool redo) const;

    /// Undoes or redoes one state; false when it cannot.
    bool step(const QString& text, const std::optional<QString>& pageKey, bool redo);

    /// Merges adjustments as one undo step; an identity adjustment removes its glyph's entry. False
    /// when that would change nothing or exceed `FineEdits::kMaxAdjustments`.
    bool apply(const QString& text, const QString& pageKey, std::span<const FineAdjustment> changes,
               const std::optional<QString>& rollbackKey);

    /// Puts a saved set in force, leaving undo and redo as they are.
    void restore(const QString& text, std::optional<FineEdits> edits);

private:
    /// None is the state before the first adjustment.
    using State = std::optional<FineEdits>;

    const FineEdits* forPage(const QString& text, const QString& pageKey) const;

    QString text_;
    State current_;
    std::deque<State> undo_;
    std::deque<State> redo_;
};

}  // namespace talvine::desk
