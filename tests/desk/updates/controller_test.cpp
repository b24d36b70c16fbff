/*
 * Drives the update controller against a fake updater that records each step it is asked for. A
 * test arranges the fake, initializes the controller, runs an update to its end and then compares
 * the joined steps with the controller's phase and problem. The order of steps is the main
 * subject: download, prepare, save, arm, with an abort where a prepared update is given up. Saving
 * is the rig's own callback, but it writes to the same list, so its place among the updater's
 * steps shows.
 */
#include <gtest/gtest.h>

#include "desk/updates/desktop_exit.hpp"
#include "support/desk/fake_host.hpp"
#include "support/desk/updates/fake_updates.hpp"
#include "support/desk/waiting.hpp"

namespace talvine::desk {
namespace {

using enum UpdateProblem;
using test::finish;

// The callbacks given to the controller capture this rig, so it must stay in place while an update
// runs. The controller is declared after the host, preferences and fake and is therefore destroyed
// before them.
struct Rig {
    Task<> update() {
        return updates->updateAndRestart([this] { return mayRestart; }, [this] { return save(); });
    }

    Task<bool> save() {
        fake->steps << "save";
        // The hook runs in the middle of the save, which lets a test withdraw permission or cancel
        // after the controller has already asked once.
        if (whileSaving) whileSaving(*this);
        co_return bool{saves};
    }

    QString steps() const { return fake->steps.join(' '); }

    test::FakeHost host;
    std::shared_ptr<test::MemoryPreferenceStore> preferences =
        std::make_shared<test::MemoryPreferenceStore>();
    std::shared_ptr<test::FakeUpdates> fake = std::make_shared<test::FakeUpdates>();
    std::unique_ptr<UpdateController> updates = fake->controller(preferences);
    bool mayRestart = true;
    bool saves = true;
    void (*whileSaving)(Rig&) = nullptr;
};

TEST(UpdateController, SavesBeforeArmingAndLeavesTheUpdaterArmed) {
    Rig rig;
    finish(rig.updates->initialize());
    finish(rig.update());
    EXPECT_EQ(rig.updates->state().phase, UpdatePhase::restarting);
    EXPECT_TRUE(exitingForUpdate());
    // Destroying the controller after arming must not add an abort, or the update would be lost as
    // the program exits.
    rig.updates.reset();
    EXPECT_EQ(rig.steps(), "download prepare save arm");
}

TEST(UpdateController, WhateverStopsARestartAbortsTheUpdater) {
    // Each row stops the sequence one point later or for another reason. An abort is due only once
    // preparation has succeeded, so the first two rows have none. Permission is asked before
    // preparing and again after saving, which is why withdrawing it during the save still stops
    // the restart.
    const std::tuple<void (*)(Rig&), UpdateProblem, const char*> cases[] = {
        {[](Rig& rig) { rig.mayRestart = false; }, restartDeferred, "download"},
        {[](Rig& rig) { rig.fake->preparationProblem = anotherInstance; }, anotherInstance,
         "download prepare"},
        {[](Rig& rig) { rig.saves = false; }, saveFailed, "download prepare save abort"},
        {[](Rig& rig) { rig.whileSaving = [](Rig& r) { r.mayRestart = false; }; }, restartDeferred,
         "download prepare save abort"},
        {[](Rig& rig) { rig.whileSaving = [](Rig& r) { r.updates->cancel(); }; }, restartDeferred,
         "download prepare save abort"},
        {[](Rig& rig) { rig.host.exitAllowed = false; }, restartCancelled,
         "download prepare save arm abort"},
    };
    for (const auto& [arrange, problem, steps] : cases) {
        Rig rig;
        arrange(rig);
        finish(rig.updates->initialize());
        finish(rig.update());
        EXPECT_EQ(rig.steps(), steps);
        // The package stays downloaded whatever stopped the restart, so the user can try again
        // from here.
        EXPECT_EQ(rig.updates->state().phase, UpdatePhase::ready) << steps;
        EXPECT_EQ(rig.updates->state().problem, problem) << steps;
    }
    EXPECT_FALSE(exitingForUpdate());
}

TEST(UpdateController, CanBeCancelledOrDestroyedInAnyWait) {
    // The phase to fall back to depends on what is already there: cancelled while downloading, the
    // release is merely available; cancelled while preparing, the package is ready.
    const std::tuple<const char*, UpdatePhase, const char*> waits[] = {
        {"download", UpdatePhase::available, "download"},
        {"prepare", UpdatePhase::ready, "download prepare abort"},
    };
    for (const auto& [step, phase, steps] : waits) {
        for (const bool destroy : {false, true}) {
            Rig rig;
            rig.fake->stalledStep = step;
            finish(rig.updates->initialize());
            Task<> updating = rig.update();
            // A second request during the first returns without a step of its own, so the expected
            // lists name each step once.
            finish(rig.update());
            destroy ? rig.updates.reset() : rig.updates->cancel();
            // The stalled task must come to its end even when its controller is gone.
            finish(std::move(updating));
            EXPECT_EQ(rig.steps(), steps);
            if (destroy) continue;
            EXPECT_EQ(rig.updates->state().phase, phase);
            EXPECT_EQ(rig.updates->state().problem, cancelled);
        }
    }
}

TEST(UpdateController, NeverOffersTheSameOrAnOlderRelease) {
    for (const char* version : {"1.0.0", "0.9.0"}) {
        Rig rig;
        rig.fake->feed = test::sampleRelease(version);
        finish(rig.updates->initialize());
        EXPECT_EQ(rig.updates->state().phase, UpdatePhase::current);

        // A failed check after a good one must not make a download possible, and direct calls to
        // download or update must do nothing either.
        rig.fake->feed = fail(network);
        finish(rig.updates->check());
        EXPECT_FALSE(rig.updates->state().canDownload());
        finish(rig.updates->download());
        finish(rig.update());
        EXPECT_EQ(rig.steps(), "");
    }
}

TEST(UpdateController, OffersAReleaseAutomaticallyOnlyOnce) {
    Rig rig;
    const auto offered = [&](bool automatic) {
        finish(rig.updates->check(automatic));
        // A notice is there after every one of these checks; claiming it decides whether it may be
        // shown. The same release is refused to a second automatic check but granted to a manual
        // one, and a single notice can't be claimed twice.
        return rig.updates->claimNotice(*rig.updates->state().notice);
    };
    EXPECT_TRUE(offered(true));
    EXPECT_FALSE(offered(true));
    EXPECT_TRUE(offered(false));
    EXPECT_FALSE(rig.updates->claimNotice(*rig.updates->state().notice));
    rig.fake->feed = test::sampleRelease("1.2.0");
    EXPECT_TRUE(offered(true));
}

TEST(UpdateController, TheStartupChoiceIsStoredOrElseHoldsForThisRun) {
    Rig rig;
    finish(rig.updates->setAutoCheck(false));
    // A new controller on the same preferences stands for the next start. It stays idle because
    // the stored choice keeps it from checking.
    rig.updates = rig.fake->controller(rig.preferences);
    finish(rig.updates->initialize());
    EXPECT_EQ(rig.updates->state().phase, UpdatePhase::idle);

    // With writes refused, the new choice still holds in memory and the error is reported beside
    // it.
    rig.preferences->refusesWrites = true;
    finish(rig.updates->setAutoCheck(true));
    EXPECT_TRUE(rig.updates->state().autoCheck);
    EXPECT_TRUE(rig.updates->state().preferenceError);
}

}  // namespace
}  // namespace talvine::desk
