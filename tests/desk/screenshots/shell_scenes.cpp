/*
 * Shows what surrounds the workbench: the startup screen in its phases, and the dialogs for
 * illustrations, the connection and document import. The startup scenes differ only in the
 * arguments to presentStartup. The dialogs open straight over the scene's window, with no desk or
 * engine behind them.
 */
#include <QBuffer>

#include "desk/app/engine_startup_screen.hpp"
#include "desk/dialogs/connection_dialog.hpp"
#include "desk/dialogs/document_import_dialog.hpp"
#include "desk/dialogs/editor_illustration_strip.hpp"
#include "desk/dialogs/illustration_dialog.hpp"
#include "desk/screenshots/scene.hpp"
#include "support/desk/waiting.hpp"

using namespace talvine;
using namespace talvine::desk;
using test::waitUntil;

namespace {

// Writes the logo as PNG into memory and wraps it as a data URI, so the illustration scene needs
// no image file.
std::string logoDataUri() {
    QBuffer png;
    kit::logoIcon().pixmap(256).save(&png, "PNG");
    return "data:image/png;base64," + png.data().toBase64().toStdString();
}

void presentStartup(test::Scene& scene, DesktopBootstrap::Phase phase, bool dataInUse = false) {
    auto* screen = new EngineStartupScreen({});
    screen->showPhase(phase, dataInUse);
    scene.window.present(screen);
}

}  // namespace

SCENE(startup_starting) {
    presentStartup(scene, DesktopBootstrap::Phase::startingEngine);
}

SCENE(startup_failed) {
    presentStartup(scene, DesktopBootstrap::Phase::failed);
}

// Uses the same failed phase as startup_failed; only the flag tells the two pictures apart.
SCENE(startup_data_in_use) {
    presentStartup(scene, DesktopBootstrap::Phase::failed, /*dataInUse=*/true);
}

// The text has markers 1 and 2 but only image 1 is set, so the strip shows one picture and one
// unavailable entry. The second wait holds until Apply is enabled, so the picture does not catch
// the dialog before that.
SCENE(illustration_dialog_and_strip) {
    prepare::IllustrationMap images;
    images.set("1", logoDataUri());
    auto* strip = new EditorIllustrationStrip;
    strip->refresh(prepare::illustrationMarkers(u"![插图 1] ![插图 2|120%]"), images, [](auto) {});
    scene.window.present(kit::column(kit::padding(16), strip));
    waitUntil([&] { return scene.window.shows("illustration-unavailable"); });
    showIllustrationDialog(&scene.window, logoDataUri(), 120, true);
    waitUntil([&] { return scene.window.get("illustration-apply")->isEnabled(); });
}

SCENE(connection_dialog) {
    showConnectionDialog(&scene.window, "http://127.0.0.1:5006/api");
    scene.window.click("connection-connect");
}

SCENE(document_import_question) {
    confirmDocumentImport(&scene.window, {"Import available content", "导入可用内容"},
                          kit::Icon::ImageNotSupported,
                          {"Some illustrations could not be imported", "部分插图无法导入"});
}
