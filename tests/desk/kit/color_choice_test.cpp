/*
 * Drives the color picker dialog and the theme color editor through a test window, with clicks,
 * drags and typing in place of a user. The picker's change callback writes into the fixture, so
 * each test compares the reported color with the hex text on screen. The editor's saves are held
 * open and completed by hand, so their order is under the test's control.
 */
#include <gtest/gtest.h>

#include "desk/kit/color_picker.hpp"
#include "desk/kit/kit.hpp"
#include "desk/kit/theme_color_editor.hpp"
#include "support/ui/test_window.hpp"

namespace talvine::desk::kit {
namespace {

using theme::argb;
using theme::ColorPair;

class ColorPicker : public testing::Test {
protected:
    ColorPicker() {
        auto* dialog = new ColorPickerDialog("ink", "Ink", argb(0x8000000F), inkColorPresets());
        dialog->onChange([this](const QColor& color) { tried = color.rgba(); });
        dialog->open(&window);
    }

    QString hex() const { return window.get<TextField>("ink-hex")->text(); }

    test::TestWindow window{new QWidget};
    QRgb tried = 0;
};

TEST_F(ColorPicker, EveryWayOfChoosingKeepsTheAlpha) {
    EXPECT_EQ(hex(), "#00000F");
    window.click("Red");
    EXPECT_EQ(tried, 0x80B40000);

    // The drag ends outside the area, so the color is held at the corner: the full-strength form
    // of the preset's red hue.
    test::drag(window.get("ink-area"), {{20, 20}, {400, -50}});
    EXPECT_EQ(hex(), "#FF0000");
    // At full strength, red is 0 for hues from 120 to 240 degrees, so the exact spot doesn't
    // matter.
    window.click("ink-hue");
    EXPECT_EQ(qRed(tried), 0);

    window.type("ink-hex", "3c96ca");
    EXPECT_EQ(tried, 0x803C96CA);
    EXPECT_EQ(hex(), "3c96ca");
    window.press(Qt::Key_Return);
    EXPECT_EQ(window.topOverlay(), nullptr);
}

TEST_F(ColorPicker, MalformedHexIsRefusedOnlyOnApply) {
    for (const char* text : {"#12345", "12#3456"}) {
        window.type("ink-hex", text);
        window.click("ink-apply");
        EXPECT_FALSE(window.get<TextField>("ink-hex")->errorText().empty()) << text;
    }
    // The color reported while typing skips the stray hash: 12 and 3456 give 123456 under the kept
    // alpha 80. Apply is stricter.
    EXPECT_EQ(tried, 0x80123456);
    window.click("Blue");
    EXPECT_TRUE(window.get<TextField>("ink-hex")->errorText().empty());
}

TEST(ThemeColorEditor, NamesThePairAndReportsOnlyTheNewestFailedSave) {
    std::vector<ColorPair> applied;
    std::vector<Completion<bool>> saves;
    test::TestWindow window(scrolling(new ThemeColorEditor({}, [&](const ColorPair& pair) {
        applied.push_back(pair);
        return saves.emplace_back().wait();
    })));
    EXPECT_TRUE(window.get<Chip>("palette-iris")->isSelected());
    EXPECT_FALSE(window.shows("Restore default palette"));

    window.click("palette-celadon");
    window.click("pick-primary-theme-color");
    window.click("Teal");
    // Teal is only tried in the dialog; nothing is applied before its button is clicked.
    EXPECT_EQ(applied.size(), 1U);
    window.click("primary-theme-color-apply");
    EXPECT_EQ(applied.back(), (ColorPair{argb(0xFF168478), argb(0xFFA28247)}));
    EXPECT_TRUE(window.shows("Custom palette"));

    // A newer save is already under way, so this failure no longer matters.
    saves[0].complete(false);
    EXPECT_FALSE(window.shows("Retry"));
    saves[1].complete(false);
    window.click("Retry");
    EXPECT_EQ(applied[2], applied[1]);
    EXPECT_FALSE(window.shows("Retry"));

    window.click("Restore default palette");
    EXPECT_TRUE(applied.back().isDefault());
    for (const Completion<bool>& save : saves) {
        save.complete(true);
    }
    test::settle();
}

}  // namespace
}  // namespace talvine::desk::kit
