/*
 * Starts engine processes through DesktopBackend and checks what it reports when they misbehave.
 * Shell scripts stand in for faulty engines: failureOf writes one, starts it and returns the
 * failure message. The staged engine is used where the real health check and a regular end matter.
 */
#include <gtest/gtest.h>

#include <QNetworkProxy>

#include "base/scope_exit.hpp"
#include "desk/models/json_reading.hpp"
#include "support/desk/test_desk.hpp"
#include "support/paths.hpp"

namespace talvine::desk {
namespace {

using namespace std::chrono_literals;
using namespace test;

struct Backend : testing::Test {
    /// Why starting a shell script in place of the engine fails.
    QString failureOf(const std::string& script, BackendTiming timing = {}) {
        const auto file = directory.write("engine", "#!/bin/sh\n" + script);
        // Without the execute permission the start would fail before the script had run.
        permissions(file, std::filesystem::perms::owner_all);
        DesktopBackend backend(toQString(file.string()), timing);
        const QString message = messageOf(backend.start(path));
        // The backend still exists here, so the failed start itself has to have ended the process
        // and not the destructor.
        EXPECT_EQ(engineProcessId(), std::nullopt);
        return message;
    }

    TempDir directory;
    QString path = toQString(directory.path().string());
};

TEST_F(Backend, BelievesOnlyALoopbackAddress) {
    // Each address is wrong in one respect: a host name, https, or port 0.
    for (const std::string base :
         {"http://localhost:80", "https://127.0.0.1:80", "http://127.0.0.1:0"}) {
        // The first line shows that other output before the ready line is skipped. The closing cat
        // keeps the script alive, so the failure is about the address and not an early exit.
        EXPECT_EQ(failureOf("echo log; echo 'HANDWRITING_READY {\"base\":\"" + base + "\"}'; cat"),
                  "Invalid backend address");
    }
}

TEST_F(Backend, AnEarlyExitCarriesTheEndOfTheErrorOutput) {
    // Writes 50000 characters of three bytes each with no line break. The message keeps the last
    // 2048 characters, and none of them may be cut apart.
    EXPECT_EQ(failureOf("yes 错 | head -n 50000 | tr -d '\\n' >&2; exit 3"),
              "Backend exited (3): " + QString(2048, u'错'));
    EXPECT_FALSE(finish(DesktopBackend(path + "/missing").start(path)));
}

TEST_F(Backend, StartingTheProcessLeavesTheInterfaceRunning) {
    const auto file = directory.write("engine", "#!/bin/sh\nexit 0\n");
    permissions(file, std::filesystem::perms::owner_all);
    DesktopBackend backend(toQString(file.string()));
    std::optional<qint64> started;
    auto starting = backend.start(path, [&](qint64 id) -> Outcome<> {
        started = id;
        return {};
    });
    // Told once the system has started it, by the event loop that the start did not hold up.
    EXPECT_EQ(started, std::nullopt);
    // The script exits at once, so the start fails, yet the callback has been given the process id
    // by then.
    EXPECT_FALSE(finish(std::move(starting)));
    EXPECT_TRUE(started);
}

TEST_F(Backend, ASilentEngineThatIgnoresItsInputIsKilled) {
    // With exec the sleep takes the shell's place, so the kill reaches it directly. It never reads
    // its input, and closing that would not end it.
    EXPECT_EQ(failureOf("exec sleep 600", {.ready = 50ms, .exit = 50ms}),
              "Backend did not become ready");
}

TEST_F(Backend, AnEngineThatRefusesTheTokenIsUnhealthy) {
    // The engine runs with the test directory as its data directory, so its font assets are linked
    // into it.
    std::filesystem::create_directory_symlink(font_assets_dir(), directory / "font_assets");
    EXPECT_EQ(failureOf("HANDWRITING_ACCESS_TOKEN=$(printf %044d 0) exec '" +
                        stagedEngine().toStdString() + "'"),
              "Backend health check failed (401)");
}

TEST_F(Backend, TheRealEngineIsReachedPastAProxyAndEndsByItself) {
    // Set for the whole application, so a client that followed it would send its requests to this
    // proxy and not to the engine. The scope exit below removes it for later tests.
    QNetworkProxy::setApplicationProxy({QNetworkProxy::HttpProxy, "127.0.0.1", 1});
    const ScopeExit restore([] { QNetworkProxy::setApplicationProxy({}); });
    DesktopBackend backend(stagedEngine());
    const auto api = must(backend.start(path));
    EXPECT_TRUE(engineProcessId());
    // The second start is refused and leaves the first engine running, which the requests below
    // rely on.
    EXPECT_EQ(messageOf(backend.start(path)), "Backend already started");

    const auto stranger =
        std::make_shared<HandwritingApi>(api->baseUrl(), "wrong", makeHttpClient(ProxyUse::None));
    const Failure refusal = finish(stranger->fontsReply()).error();
    EXPECT_EQ(refusal.statusCode, 401);
    EXPECT_TRUE(refusal.code) << "the body of a 401 is read";

    finish(backend.stop());
    // An exit code of 0 shows that the engine ended by itself when asked to stop and did not have
    // to be killed.
    EXPECT_EQ(finish(backend.exited()), 0);
    EXPECT_EQ(engineProcessId(), std::nullopt);
}

}  // namespace
}  // namespace talvine::desk
