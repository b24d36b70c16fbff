#pragma once

#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace talvine::desk {

/// What a live preview would have to show now.
struct LivePreviewDraft {
    bool full = false;                            ///< The preview shows all pages.
    std::optional<std::int64_t> previewRevision;  ///< The edit revision of the pages on show.
    std::int64_t revision = 0;                    ///< The workspace's edit revision.
};

struct LivePreviewDelays {
    std::chrono::milliseconds sample{100};
    std::chrono::milliseconds currentPage{350};
    std::chrono::milliseconds allPages{750};
};

/// Decides when a live preview starts. Typing waits for a quiet moment; a slider drag takes
/// one-page samples at a fixed pace; no revision is sent twice. It starts switched off.
class LivePreviewScheduler : public QObject {
public:
    /// Lets a revision be sent again, after the engine refused it because its queue was full.
    using Forget = std::function<void()>;
    using StillDragging = std::function<bool()>;

    struct Routines {
        std::function<std::optional<LivePreviewDraft>()> draftSource;
        std::function<bool()> canGenerate;
        std::function<void(Forget)> runFull;
        std::function<void(StillDragging, Forget)> runSample;
    };

    explicit LivePreviewScheduler(Routines routines, LivePreviewDelays delays = {});

    bool enabled() const { return enabled_; }

    /// Call whenever something that bears on a preview has changed.
    void refresh();

    /// Records that a preview was started for `revision`.
    Forget markSubmitted(std::int64_t revision);

    void setEnabled(bool on);
    void setDragging(bool dragging);
    void dispose();

private:
    std::optional<LivePreviewDraft> nextDraft() const;
    std::optional<std::int64_t> nextRevision() const;
    void arm(std::chrono::milliseconds delay, std::function<void()> tick);
    void fullTick(std::int64_t revision);
    void sampleTick(std::uint64_t drag);

    Routines routines_;
    LivePreviewDelays delays_;
    QTimer timer_;
    std::function<void()> tick_;
    bool enabled_ = false;
    bool disposed_ = false;
    bool dragging_ = false;
    std::uint64_t dragGeneration_ = 0;   ///< Tells a late callback that its drag is over.
    std::uint64_t submissionToken_ = 0;  ///< Tells a late `Forget` that it was replaced.
    std::optional<std::int64_t> sampledRevision_;
    std::optional<std::int64_t> releaseRevision_;  ///< Current when the last drag ended.
    std::optional<std::int64_t> submittedRevision_;
};

}  // namespace talvine::desk
