/*
 * Photographs the whole workbench: empty, with pages, while running, with an error, with its
 * sheets, and on the guide and about pages. open() is the way in for every scene here, directly or
 * through openWithPage and openPaperAreaDialog. The fake engine is the default and can be given
 * fixed answers; openWithPage takes the real one, because it needs a generated page. Scenes that
 * show pictures end with waitForPictures.
 */
#include "desk/screenshots/scene.hpp"
#include "support/desk/workbench/test_workbench.hpp"

namespace {

using namespace talvine::desk;
using namespace talvine::test;
using namespace std::chrono_literals;

// Mixes Chinese, English, digits, a fraction and a root, so one page shows several kinds of
// writing.
const QString kSampleText =
    "春晓\n春眠不觉晓，处处闻啼鸟。\n夜来风雨声，花落知多少。\n\n"
    "Spring dawn: I slept, and did not notice the morning.\nThe ratio is 3/4, the root √(x+1).";

TestWorkbench& open(Scene& scene, const QString& route = "/",
                    TestDesk::Engine engine = TestDesk::Engine::Fake) {
    auto& bench = scene.keep<TestWorkbench>(engine);
    bench.showIn(scene.window, route);
    return bench;
}

// Returns only after the job is done, so a scene can go on with a finished page. The generate
// button is clicked after typing, since the job needs the text.
TestWorkbench& openWithPage(Scene& scene) {
    TestWorkbench& bench = open(scene, "/", TestDesk::Engine::Real);
    bench.type(kSampleText);
    scene.window.click("generate-preview");
    bench.waitUntilIdle();
    return bench;
}

/// Lets pictures be decoded and composited in the background.
void waitForPictures() {
    runFor(1200ms);
}

// The paper photo and its margins are set first and then announced with edit(). The Paper section
// must be selected before the click, because the button that opens the dialog is in it.
void openPaperAreaDialog(Scene& scene) {
    TestWorkbench& bench = open(scene);
    bench.workspace->setBackground(Upload("paper.png", ruledPaperPhoto()));
    bench.workspace->settings().values.merge({{"line_spacing", "40"},
                                              {"left_margin", "50"},
                                              {"right_margin", "50"},
                                              {"top_margin", "60"},
                                              {"bottom_margin", "90"}});
    bench.workspace->edit();
    bench.state().selectSettingsSection(SettingsSection::Paper);
    scene.window.click("adjust-paper-area");
    waitForPictures();
}

}  // namespace

SCENE(workbench_empty) {
    open(scene);
}

SCENE(workbench_page) {
    openWithPage(scene);
    waitForPictures();
}

SCENE(workbench_medium_width) {
    open(scene).type(kSampleText);
    // The two sizes are one pixel apart, so the narrow and wide pictures show the layout on either
    // side of 900. isNarrow() is asked before the resize, while the window still has its first
    // width; afterwards 899 would count as wide.
    scene.window.resizeTo({scene.isNarrow() ? 899 : 900, 640});
}

SCENE(workbench_narrowest_settings) {
    open(scene).state().selectSettingsSection(SettingsSection::Layout);
    // For this scene too the wide variant is not 1280 but 900, whatever width was asked for on the
    // command line.
    scene.window.resizeTo({scene.isNarrow() ? 360 : 900, 1600});
}

SCENE(workbench_settings) {
    WorkbenchState& state = openWithPage(scene).state();
    state.setLivePreview(true);
    state.selectSettingsSection(SettingsSection::Layout);
    waitForPictures();
}

// The image is stored under "1" before the text with marker 1 is typed, so the marker has a
// picture from the start.
SCENE(workbench_illustrations) {
    TestWorkbench& bench = open(scene);
    bench.workspace->images().set(
        "1", "data:image/png;base64," + ruledPaperPhoto().toBase64().toStdString());
    bench.type("A sketch of the page:\n![插图 1|50%]\n" + kSampleText);
    waitForPictures();
}

// The fixed status says "processing" on every request, so the job never ends and the picture
// always finds it running. For the same reason the scene waits for the text made from
// pages_completed, not for the workbench to become idle.
SCENE(workbench_running) {
    TestWorkbench& bench = open(scene);
    bench.engine->answer("status",
                         R"({"task_status":"processing","task_progress":40,"pages_completed":3})");
    bench.type(kSampleText);
    scene.window.click("generate-preview");
    waitUntil([&] { return scene.window.shows("3 pages generated"); });
}

// Generates with nothing typed, which is what brings up the error.
SCENE(workbench_error) {
    open(scene);
    scene.window.click("generate-preview");
}

SCENE(workbench_tools_sheet) {
    open(scene);
    scene.window.click("editor-tools");
}

SCENE(workbench_export_sheet) {
    open(scene).state().selectPane(Pane::Preview);
    // Only the narrow layout needs the click.
    if (scene.isNarrow()) scene.window.click("open-export");
}

SCENE(workbench_preferences) {
    open(scene);
    scene.window.resizeTo({scene.window.width(), 1200});
    scene.window.click("app-preferences");
}

SCENE(workbench_old_word_file) {
    open(scene).offerFile("report.doc", "bytes");
    scene.window.click("import-text");
    // The question appears some time after the click, so the scene waits for an overlay of any
    // kind.
    waitUntil([&] { return scene.window.topOverlay() != nullptr; });
}

SCENE(guide) {
    open(scene, "/Introduce");
    scene.window.resizeTo({scene.window.width(), 1600});
    scene.window.click("Live preview and all-page preview");
}

SCENE(about) {
    open(scene, "/About");
}

SCENE(about_licenses) {
    open(scene, "/About");
    scene.window.click("Open-source licenses");
    waitForPictures();
}

SCENE(paper_area_box) {
    openPaperAreaDialog(scene);
}

SCENE(paper_area_lasso) {
    openPaperAreaDialog(scene);
    scene.window.click("Lasso");
    // Eight points trace a rough outline of the paper, in the coordinates of the image widget:
    // from 20 to 275 across and from 40 to 365 down.
    drag(
        scene.window.get("paper-area-image"),
        {{40, 70}, {140, 40}, {260, 80}, {275, 200}, {250, 340}, {130, 365}, {30, 320}, {20, 180}});
}
