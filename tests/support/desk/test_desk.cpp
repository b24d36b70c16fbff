/*
 * Brings up a workspace on a temporary directory with a fake or real engine, and takes it down
 * again in order. Opening starts an engine, builds the workspace around it and runs the
 * initialization to its end; closing disposes, persists, releases the workspace and then stops the
 * backend. The directory and the preference store belong to the desk, so what was saved is still
 * there after a restart.
 */
#include "support/desk/test_desk.hpp"

#include "desk/models/convert.hpp"
#include "desk/services/font_preview_loader.hpp"
#include "support/paths.hpp"

namespace talvine::test {

using namespace std::chrono_literals;

QString stagedEngine() {
    return QString::fromStdString((stage_dir() / "backend/talvine-engine").string());
}

TestDesk::TestDesk(Engine kind) : kind_(kind) {
    host.saveDirectory = path();
    desk::FontPreviewLoader::instance().setFontDirectory(
        QString::fromStdString(font_assets_dir().string()));
    open();
}

TestDesk::~TestDesk() {
    close();
}

std::shared_ptr<desk::HandwritingApi> TestDesk::startEngine() {
    if (kind_ == Engine::Real) return must(backend_.start(path()));
    // Each opening makes a new fake, so a pointer copied from `engine` before a restart refers to
    // the old one.
    engine = std::make_shared<FakeEngine>();
    return std::make_shared<desk::HandwritingApi>(desk::defaultBase, "", engine);
}

void TestDesk::open() {
    // Quick enough for the tests, yet not so quick that a slow real render spends its time
    // answering status queries.
    const auto pollInterval = kind_ == Engine::Real ? 150ms : 10ms;
    const desk::WorkspaceOptions options{.api = startEngine(),
                                         .managedBackend = true,
                                         .supportDirectory = path(),
                                         .preferences = preferences,
                                         .timing = {pollInterval, pollInterval}};
    workspace = std::make_unique<desk::Workspace>(options);
    finish(workspace->initialize());
}

void TestDesk::close() {
    // Lets the destructor run after a test has already closed the desk.
    if (!workspace) return;
    workspace->dispose();
    finish(workspace->persist());
    workspace.reset();
    finish(backend_.stop());
}

void TestDesk::restart() {
    close();
    open();
}

void TestDesk::type(const QString& text) const {
    workspace->setText(text);
    workspace->edit();
}

void TestDesk::offerFile(const QString& name, const QByteArray& bytes) {
    const auto file = directory.write(desk::toPath("offered/" + name), desk::textView(bytes));
    // This replaces an earlier offer, and the host hands it out once.
    host.filesToOpen = {QString::fromStdString(file.string())};
}

}  // namespace talvine::test
