/*
 * Photographs the settings panel section by section, and the font dialogs reached from it.
 * showPanel connects a workspace to a scripted engine and then presents the panel, and the scenes
 * go on by clicking controls by their name or English text. The English text works in every
 * variant because the screenshot program sets scenes up in English and changes the language
 * afterwards. The last scene opens the local font dialog without any panel.
 */
#include "desk/kit/kit.hpp"
#include "desk/screenshots/scene.hpp"
#include "desk/settings/local_font_dialog.hpp"
#include "desk/settings/workbench_settings.hpp"
#include "support/desk/test_desk.hpp"

namespace {

using namespace talvine::desk;
using namespace talvine::test;

/// The panel at its width beside the tool rail, tall enough to show a whole section.
Workspace& showPanel(Scene& scene, SettingsSection section) {
    auto& desk = scene.keep<TestDesk>();
    // The answer must be in place before connect() below, which is run to its end before the panel
    // is built.
    desk.engine->answer(
        "fonts_info",
        R"(["晴川手书.ttf","松风手写体.ttf","浓墨楷书.ttf","疾风行书.ttf","霞鹜文楷.ttf"])");
    // This is one of the names in the answer above, so the chosen font is also an offered one.
    desk.workspace->settings().fontOption = "晴川手书.ttf";
    finish(desk.workspace->connect());

    auto* panel = new WorkbenchSettings(*desk.workspace, {});
    // The same narrow test picks the panel's form here and its surroundings below, which keeps the
    // two in step.
    panel->setState({.section = section, .wide = !scene.isNarrow()});
    scene.window.present(scene.isNarrow() ? kit::stack(kit::padding(6), panel)
                                          : kit::row(kit::padding(16), kit::fillHeight(),
                                                     kit::fixedWidth(371, panel)));
    return *desk.workspace;
}

// Only the height changes. isNarrow() reads the window's current width, so it gives the same
// answer before and after.
void makeTall(Scene& scene) {
    scene.window.resizeTo({scene.window.width(), 1400});
}

void waitForFonts(Scene& scene) {
    waitUntil([&] { return !scene.window.shows("specimen-loading"); });
}

}  // namespace

SCENE(settings_layout) {
    showPanel(scene, SettingsSection::Layout);
    makeTall(scene);
}

SCENE(settings_english_font_menu) {
    showPanel(scene, SettingsSection::Layout);
    scene.window.click("latin-font-0");
    // The menu is given a moment to open before the picture is taken.
    runFor(std::chrono::milliseconds(100));
}

SCENE(settings_paper) {
    showPanel(scene, SettingsSection::Paper);
    makeTall(scene);
    scene.window.click("png-blur-gradient");
}

SCENE(settings_paper_photo) {
    // The background is set through the workspace the panel already shows, and edit() follows the
    // change. The camera group is opened before its field is typed into.
    Workspace& workspace = showPanel(scene, SettingsSection::Paper);
    makeTall(scene);
    workspace.setBackground(Upload("notebook.png", blankPng(300, 400)));
    workspace.edit();
    scene.window.click("Paper camera");
    scene.window.type("camera_iso", "70000");
    runFor(std::chrono::milliseconds(100));
}

SCENE(settings_ink) {
    showPanel(scene, SettingsSection::Ink);
    makeTall(scene);
    scene.window.click("Handwriting variation");
    scene.window.click("Strikethrough");
}

SCENE(settings_ink_color) {
    showPanel(scene, SettingsSection::Ink);
    scene.window.click("settings-ink-color");
}

SCENE(settings_presets) {
    showPanel(scene, SettingsSection::Presets);
}

SCENE(font_picker) {
    showPanel(scene, SettingsSection::Layout);
    scene.window.click("font-picker-trigger");
    waitForFonts(scene);
}

SCENE(local_font_library) {
    auto& desk = scene.keep<TestDesk>();
    // A next_offset other than null is what makes the dialog offer "Show more fonts", the text
    // awaited below.
    desk.engine->answer("local_fonts", R"({"user_dir":"/fonts","next_offset":30,"fonts":[
        {"id":"1","name":"LXGW WenKai","filename":"LXGWWenKai-Regular.ttf"},
        {"id":"2","name":"我的字.ttf","filename":"我的字.ttf"}]})");
    (new LocalFontDialog(desk.workspace->api()))->open(&scene.window);
    scene.window.click("My fonts");
    waitUntil([&] { return scene.window.shows("Show more fonts"); });
}
