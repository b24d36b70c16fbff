#pragma once

#include <memory>

#include "desk/services/desktop_backend.hpp"
#include "desk/services/workspace.hpp"
#include "support/desk/fake_engine.hpp"
#include "support/desk/fake_host.hpp"
#include "support/desk/waiting.hpp"
#include "support/temp_dir.hpp"

namespace talvine::test {

/// The staged engine program. A test that runs it declares `DEPENDS talvine-engine`.
QString stagedEngine();

/// An initialized workspace among fakes, polling fast, that touches nothing of the user's:
///
///     TestDesk desk;                          // or desk(TestDesk::Engine::Real)
///     desk.type("你好");
///     EXPECT_TRUE(finish(desk.workspace->generate()));
class TestDesk {
public:
    enum class Engine { Fake, Real };

    explicit TestDesk(Engine kind = Engine::Fake);
    ~TestDesk();

    /// Replaces the text and records the edit.
    void type(const QString& text) const;

    /// Saves and closes the workspace, then opens another on a new engine, as a restart does.
    void restart();
    /// The two halves of `restart`, for tests that tamper with what was saved.
    void close();
    void open();

    /// Writes a file and makes it the next open dialog's answer.
    void offerFile(const QString& name, const QByteArray& bytes);

    QString path() const { return QString::fromStdString(directory.path().string()); }

    TempDir directory;  ///< The application-support directory; save dialogs also lead here.
    FakeHost host;
    std::shared_ptr<MemoryPreferenceStore> preferences = std::make_shared<MemoryPreferenceStore>();
    std::shared_ptr<FakeEngine> engine;  ///< Null with the real engine.
    std::unique_ptr<desk::Workspace> workspace;

private:
    std::shared_ptr<desk::HandwritingApi> startEngine();

    Engine kind_;
    desk::DesktopBackend backend_{stagedEngine()};
};

}  // namespace talvine::test
