/*
 * Drives the settings panel through a test window, by clicking and typing, and then checks what
 * the widgets show and what the workspace's settings hold. The fixture plays the panel's host: it
 * runs the actions the panel hands out, notes when dragging starts and stops, and answers a
 * section choice by giving the panel a new state. Actions are asynchronous, so tests wait for
 * their outcome before looking at results.
 */
#include <gtest/gtest.h>

#include "desk/kit/kit.hpp"
#include "desk/settings/workbench_settings.hpp"
#include "support/desk/test_desk.hpp"
#include "support/ui/test_window.hpp"

namespace talvine::desk {
namespace {

using kit::Slider;
using kit::TextField;
using test::waitUntil;

class SettingsPanel : public testing::Test {
protected:
    SettingsPanel() { window.present(panel); }

    void open(SettingsSection section, bool locked = false) { panel->setState({section, locked}); }
    QString value(const QString& key) const { return settings.values.value(key); }

    /// Clicks something that starts an action, and waits for that to end.
    void act(const QString& name) {
        // Counted before the click, because an action may end while the click is still being
        // handled; a later count would wait for a second outcome.
        const std::size_t before = outcomes.size();
        window.click(name);
        waitUntil([&] { return outcomes.size() > before; });
    }

    // Takes the routine by value so that it lives in the coroutine's frame while awaited; the hook
    // has only a reference, which may not last that long.
    Task<> runAction(SettingsHooks::Routine routine) {
        const Outcome<> outcome = co_await routine();
        outcomes.push_back(test::messageOf(outcome));
    }

    // Declaration order matters: the references below are bound from desk, and the window is
    // destroyed before the vectors that the hooks write to.
    test::TestDesk desk;
    Workspace& workspace = *desk.workspace;
    Settings& settings = workspace.settings();
    std::vector<QString> outcomes;
    std::vector<bool> drags;
    test::TestWindow window{nullptr, {400, 700}};
    WorkbenchSettings* panel = new WorkbenchSettings(
        workspace, {.action = [this](const SettingsHooks::Routine& routine) { runAction(routine); },
                    .setDragging = [this](bool dragging) { drags.push_back(dragging); },
                    .selectSection =
                        [this](SettingsSection section) {
                            panel->setState({.section = section, .wide = false});
                        }});
};

// Typing stores the text as it stands and counts as an edit; the error shows only after
// validateFields, which returns false while a field is at fault.
TEST_F(SettingsPanel, StoresAnyTypedTextAndComplainsOnlyOnValidation) {
    open(SettingsSection::Paper);
    const auto revision = workspace.editRevision();
    window.type("width", "12.5");
    EXPECT_EQ(value("width"), "12.5");
    EXPECT_GT(workspace.editRevision(), revision);
    EXPECT_TRUE(window.get<TextField>("width-0")->errorText().empty());
    EXPECT_FALSE(kit::validateFields(panel));
    EXPECT_FALSE(window.get<TextField>("width-0")->errorText().empty());

    open(SettingsSection::Presets);
    window.click("Default settings");
    open(SettingsSection::Paper);
    EXPECT_EQ(window.get<TextField>("width-1")->text(), "2481");
    EXPECT_TRUE(kit::validateFields(panel));
}

// The revision is read before the direct writes, so neither these nor refilling the fields may
// count as an edit. Settling lets late change signals arrive before the check.
TEST_F(SettingsPanel, ShowingTheRecordRecordsNoEdit) {
    const auto revision = workspace.editRevision();
    settings.smallPreset();
    settings.pngBlur.mode = PngBlurMode::gradient;
    settings.latinFontOption = "kalam";
    panel->renewFields();
    open(SettingsSection::Ink, true);
    test::settle();
    EXPECT_EQ(workspace.editRevision(), revision);
}

TEST_F(SettingsPanel, ASpacingSliderHoldsItsScaleForTheLengthOfADrag) {
    window.type("font_size", "300");
    auto* slider = window.get<Slider>("font_size-slider");
    EXPECT_EQ(slider->maximum(), 299);

    const QPoint middle = slider->rect().center();
    // Stops at the middle of the track without letting go. On a scale from 1 to 299 that is (1 +
    // 299) / 2 = 150, give or take 3 for pixels. The maximum must hold until release, or the value
    // under the pointer would shift during the drag.
    test::drag(slider, {middle + QPoint(30, 0), middle}, false);
    EXPECT_NEAR(value("font_size").toInt(), 150, 3);
    EXPECT_EQ(window.get<TextField>("font_size-0")->text(), value("font_size"));
    EXPECT_EQ(slider->maximum(), 299);
    test::releasePointer(slider, middle);
    EXPECT_EQ(slider->maximum(), 255);
    EXPECT_EQ(drags, std::vector({true, false}));
}

// Text that reads as a whole number moves the slider whatever its notation, so 1e2 gives 100. A
// fraction or an empty field puts it at 1.
TEST_F(SettingsPanel, ASpacingSliderSitsAtTheWholeNumberTyped) {
    const std::pair<QString, double> cases[] = {{"1e2", 100}, {"40", 40}, {"12.5", 1}, {"", 1}};
    for (const auto& [typed, number] : cases) {
        window.type("font_size", typed);
        EXPECT_EQ(window.get<Slider>("font_size-slider")->number(), number) << typed.toStdString();
    }
}

TEST_F(SettingsPanel, AnInkNumberTakesOnlyAcceptableTextAndRevertsOnLeaving) {
    open(SettingsSection::Ink);
    // Only one decimal is stored, so -1.25 becomes -1.2. Leaving with Tab makes the field show the
    // stored value, and the Right key then adds a step of 0.1, giving -1.1.
    window.type("ink-thickness-number", "-1.25");
    EXPECT_EQ(settings.inkLook().thickness, -1.2);
    window.press(Qt::Key_Tab);
    EXPECT_EQ(window.get<TextField>("ink-thickness-number")->text(), "-1.2");
    window.press(Qt::Key_Right);
    EXPECT_EQ(value("ink_thickness"), "-1.1");
}

TEST_F(SettingsPanel, CancellingTheInkColorTakesBackWhatWasTried) {
    settings.fill = "(1, 2, 3, 128)";
    open(SettingsSection::Ink);
    window.click("settings-ink-color");
    window.click("Blue");
    // Picking a colour changes the first three parts and keeps the 128. It is applied while the
    // picker is still open, so Cancel must write the old value back.
    EXPECT_EQ(settings.fill, "(0, 51, 153, 128)");
    window.click("Cancel");
    EXPECT_EQ(settings.fill, "(1, 2, 3, 128)");
}

TEST_F(SettingsPanel, StrikethroughFieldsFollowTheirSwitchAndTheLock) {
    // A probability of 0 is what makes the switch start off; turning it on puts 0.005 in the
    // field.
    settings.values.set("strikethrough_probability", "0");
    open(SettingsSection::Ink);
    window.click("Strikethrough");
    auto* probability = window.get<TextField>("strikethrough_probability-0");
    EXPECT_FALSE(probability->isEnabled());
    window.click("enable-strikethrough");
    EXPECT_TRUE(probability->isEnabled());
    EXPECT_EQ(probability->text(), "0.005");

    open(SettingsSection::Ink, true);
    for (const char* name : {"strikethrough_probability-0", "enable-strikethrough", "ink-opacity",
                             "settings-ink-color"}) {
        EXPECT_FALSE(window.get(name)->isEnabled()) << name;
    }
}

TEST_F(SettingsPanel, TheBlurGradientIsPlacedOnThePage) {
    const QString sameSpot = "Choose different start and end positions.";
    open(SettingsSection::Paper);
    window.click("png-blur-gradient");
    EXPECT_TRUE(window.shows("Blur strength · 1.2 px"));
    window.click("End B");
    QWidget* page = window.get("png-blur-page");
    test::clickAt(page, {0, 0});
    EXPECT_EQ(settings.pngBlur.to, (BlurAnchor{0, 0, 0}));
    EXPECT_FALSE(window.shows(sameSpot));
    window.click("Start A");
    test::clickAt(page, {0, 0});
    EXPECT_TRUE(window.shows(sameSpot));

    open(SettingsSection::Paper, true);
    window.click("End B");
    // The lock must make this click do nothing, so the end keeps the y of 0 set above. The page
    // pointer is reused, so locking must not rebuild that widget.
    test::click(page);
    EXPECT_TRUE(window.shows("Blur strength · 0.0 px"));
    EXPECT_EQ(settings.pngBlur.to.y, 0);

    open(SettingsSection::Paper);
    window.type("width", "x");
    EXPECT_NEAR(static_cast<double>(page->width()) / page->height(), 0.75, 0.02);
}

TEST_F(SettingsPanel, APhotoReplacesTheDrawnPaperIsDetectedAndTakesCameraDetails) {
    open(SettingsSection::Paper);
    window.click("paper-style-grid");
    EXPECT_EQ(settings.paperStyle(), PaperStyle::grid);

    desk.offerFile("sheet.png", test::blankPng(300, 400));
    // The failed detection ends the action with a notice but keeps the picture, which is why
    // identify-paper below needs no second upload.
    desk.engine->answer("imagefileprocess", R"({"error_code":"image_limit","message":"big"})", 413);
    act("Upload background");
    EXPECT_TRUE(window.snacks().value(0).startsWith("This paper image is too large"));
    desk.engine->answer("imagefileprocess", R"({"lineSpacing":80,"marginTop":200,"marginBottom":15,
                                                "marginLeft":12,"marginRight":9})");
    act("identify-paper");
    // Agrees with the answer above: marginTop 200 less one lineSpacing of 80 is 120.
    EXPECT_EQ(window.get<TextField>("top_margin-1")->text(), "120");
    EXPECT_TRUE(window.shows("sheet.png"));
    EXPECT_FALSE(window.shows("paper-style-grid"));

    window.click("Paper camera");
    window.type("camera_iso", "70000");
    EXPECT_EQ(settings.camera.value("camera_iso"), "70000");
    EXPECT_FALSE(window.get<TextField>("camera_iso")->errorText().empty());
    window.type("camera_iso", "");
    EXPECT_TRUE(settings.camera.empty());

    window.type("camera_make", "Acme");
    window.type("camera_iso", "70000");
    window.click("Remove");
    EXPECT_FALSE(workspace.background());
    // Removing the photo drops the camera entry that is out of range and keeps the good one. Left
    // behind, the 70000 would still fail validation.
    EXPECT_EQ(settings.camera, (Fields{{"camera_make", "Acme"}}));
    EXPECT_TRUE(kit::validateFields(panel));
    EXPECT_TRUE(window.shows("paper-style-grid"));
}

TEST_F(SettingsPanel, PresetsSaveLoadExportAndImport) {
    open(SettingsSection::Presets);
    // Nothing is saved yet, so this only raises a notice. Loading reports no outcome, so act would
    // wait in vain here.
    window.click("Load preset");
    window.click("Small ruled writing");
    act("Save preset");
    EXPECT_EQ(window.snacks(), QStringList({"No saved preset yet", "Saved"}));
    act("Export preset");

    window.click("Default settings");
    window.click("Load preset");
    EXPECT_EQ(value("font_size"), "70");

    window.click("Default settings");
    // Reads back the very file that was exported. The defaults are restored first, so that the 70
    // has to come from the import.
    desk.host.filesToOpen = desk.host.savedPaths;
    act("Import preset");
    EXPECT_EQ(value("font_size"), "70");

    desk.offerFile("list.json", "[]");
    act("Import preset");
    EXPECT_EQ(outcomes, (std::vector<QString>{"ok", "ok", "ok", "Expected a settings object"}));
}

// The contents decide, not the file name: HTML under a .ttf or .jpg name is refused and the
// workspace stays without a file.
TEST_F(SettingsPanel, AFileThatIsNoFontOrNoPictureIsRefusedAtOnce) {
    desk.offerFile("mine.ttf", "<html>Not found</html>");
    act("Import font from file");
    EXPECT_FALSE(workspace.fontFile());

    open(SettingsSection::Paper);
    desk.offerFile("sheet.jpg", "<html>Not found</html>");
    act("Upload background");
    EXPECT_FALSE(workspace.background());
    EXPECT_EQ(outcomes, (std::vector<QString>{"This file is not a TTF or OTF font.",
                                              "This file is not a PNG or JPEG image."}));
}

TEST_F(SettingsPanel, AnUploadedFontGivesWayToOneChosenInThePicker) {
    desk.offerFile("Mine.TTF", "OTTO begins like a font");
    act("Import font from file");
    EXPECT_TRUE(window.shows("Imported"));
    EXPECT_TRUE(window.shows("Mine"));

    window.click("font-select");
    // The upload is the font in use, so no stored option may look selected; picking one then
    // discards the upload.
    EXPECT_FALSE(window.get<kit::Tile>("font-picker-item-first.ttf")->isSelected());
    window.click("font-picker-item-second.ttf");
    EXPECT_EQ(settings.fontOption, "second.ttf");
    EXPECT_FALSE(workspace.fontFile());

    window.click("latin-font-0");
    window.click("Kalam");
    EXPECT_TRUE(window.shows("second + Kalam"));
    window.click("latin-font-0");
    window.click("Use main font");
    EXPECT_FALSE(settings.latinFontOption);
}

TEST_F(SettingsPanel, TheNarrowPanelChoosesItsSectionAndKeepsEachOnesScrollPosition) {
    panel->setCompactPreview(new QWidget);
    desk.type("text");
    workspace.setPages({test::blankPng(8, 8)});
    panel->setState({.wide = false, .livePreview = true});
    EXPECT_TRUE(window.shows("Paper & handwriting"));
    EXPECT_LE(window.get("compact-layout-preview")->height(), 144);

    panel->setState({.wide = false});
    window.click("Fixed-width text");
    const QWidget* toggle = window.get("Fixed-width text");
    // The toggle's place in the window stands for the scroll position, which must be the same
    // after a visit to ink and back. Keeping the pointer also requires that a section's widgets
    // outlive the change.
    const QPoint place = toggle->mapTo(&window, QPoint());
    for (const char* section : {"settings-section-ink", "settings-section-layout"}) {
        window.click("settings-section");
        window.click(section);
    }
    EXPECT_EQ(toggle->mapTo(&window, QPoint()), place);
    EXPECT_TRUE(settings.monospaced);
}

}  // namespace
}  // namespace talvine::desk
