/*
 * Tests the conversation with the updater process by putting small shell scripts in its place. The
 * launch hands out the update object while the process is still preparing, then waits for a ready
 * line, an error line or the exit. A test can therefore abort during the wait, and the script
 * shows what it was told.
 */
#include <gtest/gtest.h>

#include "desk/updates/prepared_desktop_update.hpp"
#include "support/desk/waiting.hpp"
#include "support/temp_dir.hpp"

namespace talvine::desk {
namespace {

/// Runs a shell script in the updater's place.
struct Helper : testing::Test {
    Task<updater::UpdaterResult<SharedDesktopUpdate>> launch(const std::string& script) {
        // The script must be executable before the launch, since it is started as a program.
        permissions(directory.write(updater::kUpdaterProgram, "#!/bin/sh\n" + script),
                    std::filesystem::perms::owner_all);
        return launchPreparedHelper(
            {directory.path(), "token"}, updater::kPrepareOption,
            [this](const SharedDesktopUpdate& update) { started = update; });
    }

    test::TempDir directory;
    SharedDesktopUpdate started;
};

TEST_F(Helper, TheFirstOutcomeSettlesTheWait) {
    // A ready line may arrive in two parts after noise, but must carry the right token. Text that
    // isn't a well-formed code becomes a general failure, and an error still counts after standard
    // output was closed.
    const std::pair<const char*, const char*> cases[] = {
        {"printf 'noise\nTALVINE_UPDATE_'; sleep 0.1; echo READY $3", "ok"},
        {"echo TALVINE_UPDATE_READY other", "helper_exited"},
        {"echo TALVINE_UPDATE_ERROR Not A Code >&2", "prepare_failed"},
        {"exec >&-; printf 'TALVINE_UPDATE_ERROR late' >&2", "late"},
    };
    for (const auto& [script, code] : cases) {
        const auto update = test::finish(launch(script));
        EXPECT_EQ(update ? "ok" : update.error().code, code) << script;
    }
}

TEST_F(Helper, AnAbortIsSaidOnceAndCannotBeArmedOver) {
    // cat ends when its input is closed, and the rename makes the file appear under its final name
    // only when complete, so the wait below can't read half of it.
    auto launching = launch("cat > hearing; mv hearing heard");
    started->abort();
    started->abort();
    EXPECT_EQ(test::finish(std::move(launching)).error().code, "cancelled");
    EXPECT_EQ(started->arm().error().code, "cancelled");
    test::waitUntil([&] { return exists(directory / "heard"); });
    EXPECT_EQ(test::slurp(directory / "heard"), "ABORT token\n");
}

}  // namespace
}  // namespace talvine::desk
