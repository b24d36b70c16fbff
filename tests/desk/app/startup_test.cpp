/*
 * Runs the whole desktop application on a temporary data directory with the staged engine, and
 * follows it through start, failure, restart and exit. In the Startup fixture, launch builds the
 * application from the options, reach waits for a bootstrap phase, and exit shuts down and checks
 * that no engine process is left. Directory and options outlive the application, so a second
 * launch finds what the first one saved. Changes to the options have to come before launch. The
 * last two tests do without the fixture and check the theme and the bundled licences.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include <unistd.h>

#include <csignal>
#include <map>

#include "desk/app/desktop_application.hpp"
#include "desk/l10n/localization.hpp"
#include "desk/models/convert.hpp"
#include "desk/services/licenses.hpp"
#include "support/desk/test_desk.hpp"
#include "support/paths.hpp"
#include "support/ui/test_window.hpp"

namespace talvine::desk {
namespace {

using namespace test;
using Phase = DesktopBootstrap::Phase;

/// Notes what start-up tells the updater.
struct RecordedUpdates : StartupUpdates, StartupUpdates::Transaction, StartupUpdates::Recovery {
    using Transaction = StartupUpdates::Transaction;
    using Recovery = StartupUpdates::Recovery;

    // Decides whether read finds a transaction. It has to be set before launch, since start-up
    // does the asking.
    bool relaunched = false;
    bool exitAllowed = true;
    QStringList calls;

    template <class Role>
    std::shared_ptr<Role> as() {
        // The deleter does nothing because the fixture owns this object, which plays all three
        // roles. The pointers handed out must not outlive it.
        return {this, [](auto*) {}};
    }

    std::shared_ptr<Transaction> read(const QString&) override {
        return relaunched ? as<Transaction>() : nullptr;
    }
    Task<Outcome<std::shared_ptr<Recovery>>> recover(QString) override { co_return as<Recovery>(); }
    // The call is noted before the answer is given, so "exit" appears in the list even when
    // leaving is refused.
    Task<bool> requestExit() override { co_return note("exit") && exitAllowed; }
    bool exiting() const override { return false; }
    // Told apart by the process id: without one the call is noted as "started", with one as
    // "engine".
    Outcome<> recordStarted(std::optional<qint64> pid) override {
        return note(pid ? "engine" : "started");
    }
    Outcome<> acknowledge(const QString& version) override {
        return note(version.isEmpty() ? "unknown" : "healthy");
    }
    Outcome<> arm() override { return note("arm"); }
    void abort() override { calls.append("abort"); }

    Outcome<> note(const QString& call) {
        calls.append(call);
        return {};
    }
};

struct Startup : testing::Test {
    // Every test ends with the shutdown checks, even one that fails half-way. After an explicit
    // exit the optional is empty and only the process check runs again.
    ~Startup() override { exit(); }

    void launch() {
        // Emplacing over a live application would destroy it without an exit request, so a test
        // calls exit before it launches again.
        application.emplace(options);
        application->view()->resize(1280, 720);
        application->view()->show();
    }

    void exit() {
        if (application) {
            EXPECT_TRUE(finish(application->exitRequested()));
        }
        // The application is gone before the check, so an engine that outlived it would be noticed
        // here.
        application.reset();
        EXPECT_EQ(engineProcessId(), std::nullopt);
    }

    void reach(Phase phase) {
        waitUntil([&] { return application->bootstrap().phase() == phase; });
        settle();
    }

    // Dereferenced without a check, so tests call it only after the ready phase has been reached.
    Workspace& workspace() { return *application->bootstrap().workspace(); }
    // Gives null when no widget has that name, which tests also use to show that something is
    // absent.
    QWidget* find(const char* id) { return application->view()->findChild<QWidget*>(id); }

    void type(const QString& text) {
        workspace().setText(text);
        workspace().edit();
    }

    FakeHost host;
    TempDir directory;
    RecordedUpdates updates;
    BootstrapOptions options{toQString(directory.path().string()), stagedEngine()};
    std::optional<DesktopApplication> application;
};

TEST_F(Startup, TextTypedJustBeforeExitIsThereAtTheNextStart) {
    // The saved record breaks off inside a JSON string, so this start also has to get past a
    // damaged preference file.
    directory.write("preferences/talvine.workspace.pref", "text\n{\"text\":\"damaged");
    launch();
    EXPECT_FALSE(find("startup-restart")->isVisible());
    reach(Phase::ready);
    EXPECT_FALSE(find("startup-status"));
    type("last words");
    // Nothing waits between typing and leaving, so the words survive only if the exit itself sees
    // them written.
    exit();

    launch();
    reach(Phase::ready);
    EXPECT_EQ(workspace().text(), "last words");
}

TEST_F(Startup, AKilledEngineShowsRestartWhichRecovers) {
    launch();
    reach(Phase::ready);
    type("unsaved");
    ::kill(static_cast<pid_t>(engineProcessId().value()), SIGKILL);
    // SIGKILL cannot be caught, so the engine ends without a word and the application has to
    // notice the loss by itself.
    reach(Phase::failed);
    EXPECT_FALSE(l10n::isEnglish());

    click(find("startup-restart"));
    reach(Phase::ready);
    // The restart happens inside the same application, and the text typed before the kill has to
    // come through it.
    EXPECT_EQ(workspace().text(), "unsaved");
    EXPECT_TRUE(workspace().connected());
}

TEST_F(Startup, QtsOwnDialogsFollowTheInterfaceLanguage) {
    // Looks the word up in one of Qt's own translation contexts, and anew on each call, so that it
    // follows the language switch.
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    launch();
    EXPECT_EQ(cancel(), "取消");
    l10n::Localization::instance().toggleLanguage();
    EXPECT_EQ(cancel(), "Cancel");
}

TEST_F(Startup, AMissingEngineFailsAndAnEarlyExitLeavesNoProcess) {
    launch();
    // No phase is awaited, so the exit may arrive while the engine is still being started; exit
    // checks that none is left over.
    exit();

    options.engineExecutable += "-missing";
    launch();
    reach(Phase::failed);
    EXPECT_TRUE(find("startup-restart")->isVisible());
}

TEST_F(Startup, ARelaunchReportsItsStartAndItsHealth) {
    updates.relaunched = true;
    options.updates = updates.as<StartupUpdates>();
    launch();
    // Waits for the number of calls first and compares their order afterwards: the start is
    // reported before the engine has a process id, and health comes last.
    waitUntil([&] { return updates.calls.size() == 3; });
    EXPECT_EQ(updates.calls, (QStringList{"started", "engine", "healthy"}));
}

TEST_F(Startup, ASecondInstanceOnTheSameDataSaysSoAndTheFirstFinishesItsRun) {
    options.timing.pollInterval = std::chrono::milliseconds(100);
    launch();
    reach(Phase::ready);
    // One dense page, which takes a while.
    workspace().settings().values.set("font_size", "12");
    workspace().settings().values.set("line_spacing", "16");
    type(QString(20000, u'永'));
    // The task is kept and not awaited, so that the run is still going while the second instance
    // comes and goes.
    Task<bool> run = workspace().generate();
    waitUntil([&] { return workspace().generation().phase() == TaskPhase::processing; });

    // The same options mean the same data directory, which the first application still holds.
    DesktopApplication second(options);
    second.view()->show();
    waitUntil([&] { return second.bootstrap().phase() == Phase::failed; });
    EXPECT_TRUE(second.bootstrap().dataInUse());
    const auto* status = second.view()->findChild<QLabel*>("startup-status");
    EXPECT_TRUE(status->text().startsWith("Talvine 已经在运行，正在使用这些数据。"))
        << qPrintable(status->text());
    l10n::Localization::instance().toggleLanguage();
    EXPECT_TRUE(status->text().startsWith("Talvine is already running with this data."));
    // The fixture's exit knows only its own application, so this one has to be shut down here.
    EXPECT_TRUE(finish(second.exitRequested()));
    // Still pending after the second instance has left, so the run had not simply finished before
    // the two could meet.
    EXPECT_FALSE(run.isReady());

    EXPECT_TRUE(finish(std::move(run)));
    EXPECT_FALSE(workspace().generation().pages().isEmpty());
    EXPECT_TRUE(workspace().connected());
}

/// Takes away every per-user data directory, and points the temporary one elsewhere.
struct Homeless {
    explicit Homeless(const std::filesystem::path& temporary) {
        for (const char* name : {"LOCALAPPDATA", "XDG_DATA_HOME", "HOME", "TMPDIR"}) {
            // Only names that were set are saved, so the destructor leaves the others unset, as
            // they were.
            if (qEnvironmentVariableIsSet(name)) saved[name] = qgetenv(name);
            qunsetenv(name);
        }
        // Has to follow the loop, which clears this name too.
        qputenv("TMPDIR", temporary.c_str());
    }
    ~Homeless() {
        // If TMPDIR was unset before, the map has no entry that would replace the constructor's
        // value, so it is removed first.
        qunsetenv("TMPDIR");
        for (const auto& [name, value] : saved)
            qputenv(name, value);
    }

    // The keys are ordered by pointer and not by text. That is enough here, as each name is added
    // once and the map is only walked through afterwards.
    std::map<const char*, QByteArray> saved;
};

/// Without a home, a fixed name in the temporary folder could have been made by anyone.
TEST_F(Startup, WithoutAHomeTheDataGoesToADirectoryOfTheUsersOwn) {
    // Ends with the test body, before the fixture's destructor, so the test calls exit itself
    // while these variables are still in force.
    const Homeless homeless(directory.path());
    options.supportDirectory = {};
    namespace fs = std::filesystem;
    // The name carries the effective user id: user 1000 gets "talvine-desk-1000".
    const fs::path own = directory / ("talvine-desk-" + std::to_string(::geteuid()));

    fs::create_directory(own);
    // A directory that others may write to has to be refused, even though its name is the expected
    // one.
    fs::permissions(own, fs::perms::all);
    launch();
    reach(Phase::failed);
    // Only root can give a directory away. The mode is then right and the owner wrong, which shows
    // that ownership is checked on its own.
    if (::geteuid() == 0) {
        fs::permissions(own, fs::perms::owner_all);
        ASSERT_EQ(::chown(own.c_str(), 1, 1), 0);
        click(find("startup-restart"));
        reach(Phase::failed);
    }
    EXPECT_TRUE(fs::is_empty(own));

    // With the refused directory out of the way, the restart makes a new one that only its owner
    // can open.
    fs::remove(own);
    click(find("startup-restart"));
    reach(Phase::ready);
    EXPECT_EQ(fs::status(own).permissions(), fs::perms::owner_all);
    type("kept");
    exit();
    EXPECT_TRUE(fs::exists(own / "preferences/talvine.workspace.pref"));
    EXPECT_TRUE(fs::exists(own / "results"));
}

TEST_F(Startup, AnInterruptedUpdateIsHandedOverInsteadOfStartingTheEngine) {
    options.updates = updates.as<StartupUpdates>();
    updates.exitAllowed = false;
    launch();
    reach(Phase::failed);
    // The engine is armed for the handover and the exit requested; as that is refused, the
    // handover is aborted and start-up fails. The second round allows the exit, so no abort
    // follows.
    EXPECT_EQ(updates.calls, (QStringList{"arm", "exit", "abort"}));

    updates.exitAllowed = true;
    updates.calls.clear();
    click(find("startup-restart"));
    waitUntil([&] { return updates.calls.size() == 2; });
    EXPECT_EQ(updates.calls, (QStringList{"arm", "exit"}));
    EXPECT_EQ(engineProcessId(), std::nullopt);
}

TEST(HandwritingApp, FollowsTheSystemUntilTheUserChooses) {
    const auto dark = [] {
        return theme::Theme::instance().appearance().brightness == theme::Brightness::Dark;
    };
    TestDesk desk;
    HandwritingApp root(*desk.workspace, desk.preferences);
    desk.host.preferredTextScale = 1.5;
    desk.host.setPreferences(/*dark=*/true, /*reducedMotion=*/true);
    EXPECT_TRUE(dark());
    EXPECT_TRUE(theme::Theme::instance().reduceMotion());
    EXPECT_EQ(theme::Theme::instance().textScale(), 1.5);

    root.toggleTheme();
    // The system repeats its wish for dark, which must not undo the light theme the user has just
    // chosen.
    desk.host.setPreferences(true, true);
    EXPECT_FALSE(dark());
    // The choice reaches the preferences some time after the toggle, so the test waits for it.
    waitUntil([&] { return desk.preferences->values["talvine.themeMode"] == "light"; });
}

TEST(Licenses, EveryListedNoticeShipsAndEveryShippedOneIsListed) {
    const auto entries = finish(loadBundledLicenses(toQString(stage_dir().string())));
    for (const LicenseEntry& entry : entries) {
        // A minimum length catches notices that are empty or hold only a title.
        EXPECT_GT(entry.text.size(), 200) << qPrintable(entry.title);
    }
    const auto countIn = [](const char* folder) {
        return std::ranges::distance(std::filesystem::directory_iterator(stage_dir() / folder));
    };
    // Compares numbers and not names: 12 files in one folder and 8 in the other call for 20
    // entries.
    EXPECT_EQ(std::ssize(entries),
              countIn("data/assets/licenses") + countIn("backend/font_licenses"));
}

}  // namespace
}  // namespace talvine::desk
