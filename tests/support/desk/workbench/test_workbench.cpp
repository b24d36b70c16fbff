/*
 * Puts the application's root on the desk's workspace and presents its main screen in a test
 * window. A relaunch takes the layers down from the screen inwards, restarts the desk and shows a
 * new screen.
 */
#include "support/desk/workbench/test_workbench.hpp"

#include <QBuffer>
#include <QImage>

#include "support/ruled_sheet.hpp"

namespace talvine::test {

TestWorkbench::TestWorkbench(Engine kind) : TestDesk(kind) {
    host.setPreferences(/*dark=*/false, /*reducedMotion=*/true);
}

void TestWorkbench::showIn(TestWindow& window, const QString& route,
                           std::unique_ptr<desk::UpdateController> updates) {
    app = std::make_unique<desk::HandwritingApp>(*workspace, preferences, std::move(updates));
    screen = app->workbench(route);
    window.present(screen);
}

void TestWorkbench::relaunchIn(TestWindow& window) {
    // An empty widget takes the screen's place first, because the screen works on the app and
    // workspace that go next.
    window.present(new QWidget);
    app.reset();
    restart();
    showIn(window);
}

void TestWorkbench::waitUntilIdle() const {
    waitUntil([this] {
        settle();
        return !state().locked();
    });
}

void useEditingTool(TestWindow& window, const QString& name) {
    window.click("editor-tools");
    window.click(name);
}

QByteArray ruledPaperPhoto() {
    const RuledSheet sheet{.shadow = 30};
    const RgbaImage drawn = sheet.draw();
    QBuffer png;
    // QImage wraps these bytes without copying them, so `drawn` must live until the save is done.
    QImage(drawn.bytes().data(), static_cast<int>(sheet.width), static_cast<int>(sheet.height),
           QImage::Format_RGBA8888)
        .save(&png, "PNG");
    return png.data();
}

}  // namespace talvine::test
