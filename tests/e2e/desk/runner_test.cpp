/*
 * Runs the built desktop program as a process of its own, on a virtual display and with a
 * temporary home, and checks it from outside: by its window, exit code, error output, engine
 * process and saved files.
 */
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>

#include <filesystem>

#include "support/display/virtual_display.hpp"
#include "support/paths.hpp"
#include "support/temp_dir.hpp"

namespace talvine::test {
namespace {

namespace fs = std::filesystem;

// The order of the members matters: `desk` is destroyed first, so the process is ended before its
// home and its display go.
struct Runner : testing::Test {
    void start(const fs::path& program) { display.start(desk, program, home.path()); }

    template <class Condition>
    bool eventually(Condition condition) {
        // Tries for up to 60 seconds, with the 20 ms wait for the process as the pause between
        // tries. If the program ends during that wait, it gives up early.
        const QDeadlineTimer deadline(60'000);
        while (!condition()) {
            if (deadline.hasExpired() || desk.waitForFinished(20)) return false;
        }
        return true;
    }

    int enginePid() const {
        // A sleeping engine whose parent is our program, and not that of a test beside this one.
        const QByteArray ours = "(talvine-engine) S " + QByteArray::number(desk.processId()) + ' ';
        // The text sought ends in a space, so that parent 12 does not match parent 123. A result
        // of 0 means no engine was found.
        for (const auto& process : fs::directory_iterator("/proc")) {
            QFile status(process.path() / "stat");
            if (status.open(QIODevice::ReadOnly) && status.readAll().contains(ours)) {
                return std::stoi(process.path().filename());
            }
        }
        return 0;
    }

    VirtualDisplay display;
    TempDir home;
    QProcess desk;
};

TEST_F(Runner, OpensTheWorkbenchAndClosesWithoutLeavingAProcess) {
    // The start-up screen ignores this choice, so the window turns dark when the workbench is up.
    const fs::path preferences = ".local/share/Talvine/desk/preferences";
    home.write(preferences / "talvine.themeMode.pref", "text\ndark");
    start(stage_dir() / "talvine_desk");
    ASSERT_TRUE(eventually([&] { return display.find("Talvine"); }));
    const xcb_window_t window = *display.find("Talvine");
    EXPECT_EQ(display.geometry(window), QRect(10, 10, 1280, 720));
    ASSERT_TRUE(eventually([&] { return display.isDark(window); }));
    int engine = 0;
    // The assignment is meant: 0 counts as not yet, and the process id is kept for the check after
    // closing.
    ASSERT_TRUE(eventually([&] { return engine = enginePid(); }));

    display.close(window);
    ASSERT_TRUE(desk.waitForFinished());
    EXPECT_EQ(desk.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(desk.exitCode(), 0) << desk.readAllStandardError().constData();
    EXPECT_FALSE(fs::exists("/proc/" + std::to_string(engine)));
    EXPECT_TRUE(fs::exists(home / preferences / "talvine.workspace.pref"));
}

TEST_F(Runner, WithoutTheApplicationItSaysSoAndFails) {
    // Copies the executable alone, so it starts without the files that lie beside it in the stage
    // directory.
    fs::copy(stage_dir() / "talvine_desk", home.path());
    start(home / "talvine_desk");
    ASSERT_TRUE(desk.waitForFinished());
    EXPECT_EQ(desk.exitCode(), 1);
    EXPECT_TRUE(desk.readAllStandardError().contains("Failed to create view controller."));
}

}  // namespace
}  // namespace talvine::test
