/*
 * Drives the live preview scheduler with callbacks that merely note which revision was sent, as a
 * full preview or as a sample. The delays are cut to milliseconds, and `runFor` lets the timers
 * fire between the steps. The scheduler reads the draft through a callback, so a test changes
 * `draft` or `available` first and then refreshes. The callbacks also store the functions handed
 * to them, with which a test later reports a full queue or asks whether the drag goes on.
 */
#include <gtest/gtest.h>

#include "desk/view_models/live_preview_scheduler.hpp"
#include "support/desk/waiting.hpp"

namespace talvine::desk {
namespace {

using namespace std::chrono_literals;
using test::runFor;
using test::waitUntil;
using Revisions = std::vector<std::int64_t>;

/// With all pages previewed the quiet moment never comes, so only a release can start a preview.
struct LivePreview : testing::Test {
    LivePreview() { scheduler.setEnabled(true); }

    // The revision rises before the refresh, because the scheduler recognises a new draft by it.
    void edit() {
        ++draft.revision;
        scheduler.refresh();
    }

    LivePreviewDraft draft{.previewRevision = 0};
    bool available = true;
    Revisions full;
    Revisions samples;
    // Filled when a run starts, so a test may call it only after at least one run.
    LivePreviewScheduler::Forget forget;
    LivePreviewScheduler::StillDragging stillDragging;
    // Declared last because its callbacks use the members above: it is built after them and
    // destroyed before them.
    LivePreviewScheduler scheduler{{.draftSource = [this] { return draft; },
                                    .canGenerate = [this] { return available; },
                                    .runFull =
                                        [this](auto onRateLimited) {
                                            full.push_back(draft.revision);
                                            forget = onRateLimited;
                                        },
                                    .runSample =
                                        [this](auto dragging, auto onRateLimited) {
                                            samples.push_back(draft.revision);
                                            stillDragging = dragging;
                                            forget = onRateLimited;
                                        }},
                                   {.sample = 10ms, .currentPage = 5ms, .allPages = 1h}};
};

// Two quick edits give one preview, of revision 2, and refreshing an unchanged draft sends
// nothing. Calling `forget`, as after a full queue, clears the mark, so revision 2 goes out again.
TEST_F(LivePreview, ABurstOfEditsIsSentOnceAndAgainOnlyAfterAFullQueue) {
    edit();
    edit();
    runFor(30ms);
    scheduler.refresh();
    runFor(30ms);
    EXPECT_EQ(full, Revisions{2});

    forget();
    scheduler.refresh();
    runFor(30ms);
    EXPECT_EQ(full, (Revisions{2, 2}));
}

TEST_F(LivePreview, NothingIsSentThatIsSentAlreadyOrCannotRun) {
    // The returned function takes back the mark for revision 0 only. Called after revision 1 has
    // been marked, it must not clear the newer mark, or revision 1 would be sent twice.
    const auto outdated = scheduler.markSubmitted(0);
    edit();
    scheduler.markSubmitted(1);
    outdated();
    runFor(30ms);

    edit();
    // Availability is asked for when the timer fires, not when the edit comes in, so switching it
    // off afterwards still prevents the run.
    available = false;
    runFor(30ms);

    available = true;
    edit();
    // Disposing is final: the pending edit is dropped, and enabling the scheduler again does not
    // bring it back.
    scheduler.dispose();
    scheduler.setEnabled(true);
    runFor(30ms);
    EXPECT_EQ(full, Revisions{});
}

TEST_F(LivePreview, ADragSamplesWithoutWaitingForQuietAndPreviewsOnRelease) {
    draft.full = true;
    scheduler.setDragging(true);
    // Edits come without any pause here, so a timer that restarted with each edit would never fire
    // and the wait would not end.
    waitUntil([&] {
        edit();
        return samples.size() == 2;
    });
    // Lets a sample that is still pending go out before the count is taken.
    runFor(30ms);
    const std::size_t sampled = samples.size();
    scheduler.refresh();
    runFor(30ms);
    EXPECT_EQ(samples.size(), sampled);
    EXPECT_TRUE(stillDragging());

    forget();
    scheduler.refresh();
    runFor(30ms);
    EXPECT_EQ(samples.size(), sampled + 1);

    // The full preview starts on release despite the quiet time of one hour, and only for the last
    // revision.
    scheduler.setDragging(false);
    EXPECT_FALSE(stillDragging());
    runFor(30ms);
    EXPECT_EQ(full, Revisions{draft.revision});
}

}  // namespace
}  // namespace talvine::desk
