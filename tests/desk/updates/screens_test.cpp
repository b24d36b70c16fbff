/*
 * Clicks through the update prompt, progress dialog and card in a real window, with the updater
 * itself faked. Each test sets up the fake before showing the window, because showing it builds
 * the controller and starts the first check. What the user sees is then compared with the steps
 * the fake recorded or with what the workbench did.
 */
#include <gtest/gtest.h>

#include "desk/kit/overlay.hpp"
#include "support/desk/updates/fake_updates.hpp"
#include "support/desk/workbench/test_workbench.hpp"

namespace talvine::desk {
namespace {

using test::waitUntil;

struct UpdateScreens : testing::Test {
    void show(const QString& route = "/") {
        desk.showIn(window, route, fake->controller(desk.preferences));
    }

    // Settles after the name appears, so that pending events are handled before the next click.
    void await(const QString& name) {
        waitUntil([&] { return window.shows(name); });
        test::settle();
    }

    std::shared_ptr<test::FakeUpdates> fake = std::make_shared<test::FakeUpdates>();
    test::TestWorkbench desk;
    test::TestWindow window;
};

TEST_F(UpdateScreens, ThePromptWaitsForOtherDialogsAndThenSavesAndRestarts) {
    auto* other = new kit::DialogFrame("Other");
    other->open(&window);
    show();
    // Absence can't be waited for, so the prompt gets 50 ms in which it could wrongly appear.
    test::runFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(window.shows("update-available-dialog"));
    other->dismiss();

    await("update-available-dialog");
    // Forgets earlier writes, so the workspace key found below must come from the save before the
    // restart.
    desk.preferences->writtenKeys.clear();
    window.click("update-prompt-now");
    waitUntil([&] { return desk.host.exitRequests == 1; });
    EXPECT_TRUE(desk.preferences->writtenKeys.contains("talvine.workspace"));
    EXPECT_TRUE(desk.state().editingLocked());
}

TEST_F(UpdateScreens, ABusyProgressDialogClosesOnlyAfterCancel) {
    fake->stalledStep = "download";
    show();
    await("update-prompt-now");
    window.click("update-prompt-now");
    await("25.0 / 50.0 MB");
    // While the download is running, Escape and the close button must both leave the dialog open;
    // after the cancellation Escape closes it.
    window.press(Qt::Key_Escape);
    EXPECT_FALSE(window.get("close-update-progress")->isEnabled());

    window.click("Cancel");
    await("Download cancelled. Nothing was installed.");
    window.press(Qt::Key_Escape);
    EXPECT_FALSE(window.shows("update-progress-dialog"));
}

TEST_F(UpdateScreens, AReleaseWithoutOurPackageOffersNoDownload) {
    // The release is still announced, but neither the prompt nor the card may offer a download
    // without a package.
    fake->feed->assets.clear();
    show("/About");
    await("update-available-dialog");
    EXPECT_FALSE(window.shows("update-prompt-now"));
    window.click("update-prompt-later");
    EXPECT_FALSE(window.shows("download-update"));
}

TEST_F(UpdateScreens, TheCardFallsBackToTheArchiveWhenTheUpdaterRefuses) {
    show("/About");
    await("update-prompt-later");
    window.click("update-prompt-later");
    // The download succeeds and the preparation is refused, so the card offers a way to go on by
    // hand.
    fake->preparationProblem = UpdateProblem::anotherInstance;
    window.click("download-update");
    await("manual-update");

    // The next click tries the preparation again without a second download. Since the updater now
    // can't be used at all, the card offers the archive instead, which gives two prepare steps and
    // then open.
    fake->preparationProblem = UpdateProblem::desktopUnavailable;
    window.click("open-update");
    EXPECT_FALSE(window.shows("manual-update"));
    window.click("Open update archive");
    EXPECT_EQ(fake->steps.join(' '), "download prepare prepare open");
}

TEST_F(UpdateScreens, ARollbackIsReportedOnce) {
    // The other fields keep their defaults, so the version is shown as unknown.
    fake->app = {.failedPreviousUpdate = true};
    show("/About");
    await("Installed version: Unknown (development build)");
    // A second check must not repeat the message about the failed update; the single snack is the
    // one from the start.
    window.click("check-updates");
    ASSERT_EQ(window.snacks().size(), 1);
    EXPECT_TRUE(window.snacks().front().startsWith("The update did not finish"));
}

}  // namespace
}  // namespace talvine::desk
