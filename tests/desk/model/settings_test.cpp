/*
 * Checks how settings are read from text, saved as JSON, restored from saved drafts and turned
 * into form fields for PNG or PDF output. The first tests take single parameters and camera
 * values, the later ones whole settings. One helper builds settings with many fields changed, so
 * that a field lost on the way shows up as a difference. The other restores a JSON text onto a
 * copy of the settings it is given, which leaves the caller's object untouched for comparison.
 */
#include "desk/models/settings.hpp"

#include <gtest/gtest.h>

#include "core/parameters.hpp"
#include "desk/model/json_literal.hpp"

namespace talvine::desk {
namespace {

using test::jsonOf;

Settings restored(std::string_view saved, Settings settings = {}) {
    settings.restore(jsonOf(saved));
    return settings;
}

Settings customised() {
    Settings settings;
    settings.values.merge({{"font_size", "90"}, {"ink_thickness", "-0.5"}});
    settings.camera = {{"camera_make", "Acme"}, {"camera_iso", "400"}};
    settings.setStrikethroughEnabled(true);
    settings.fill = "(1, 2, 3, 255)";
    settings.layoutStyle = "homework";
    settings.mathWritingStyle = MathWritingStyle::loose;
    settings.fontOption = "a.ttf";
    settings.latinFontOption = "caveat";
    settings.latinFontScale = 120;
    settings.latinDigits = settings.firstLineIndent = settings.monospaced = true;
    settings.transparentBackground = settings.enableEnglishSpacing = settings.fullPreview = true;
    settings.setPaperStyle(PaperStyle::dots);
    // Each triple holds x, y and sigma; the PNG form test below expects the two as the from and to
    // of the gradient.
    settings.pngBlur = {PngBlurMode::gradient, 2, {0, 0.25, 2}, {1, 1, 0}};
    return settings;
}

TEST(Parameter, AcceptsOnlyTextsInItsRangeAndStep) {
    // The spelling counts as well as the value: font_size takes 1e2 and 0x10 for 100 and 16 but
    // refuses 12.0, although that is whole. For ink_thickness 0.15 falls between two steps, and
    // 2.1 lies past the end of the range.
    const struct {
        const char* key;
        QStringList accepted, refused;
    } cases[] = {
        {"font_size", {"12", "1e2", " 12 ", "0x10", "+3"}, {"12.0", "0", "", "1e-1", "inf", "0x"}},
        {"ink_thickness", {"-0.5", "0.3", "2"}, {"0.15", "2.1"}},
        {"ink_softness", {"0"}, {"-0.1"}},
        {"strikethrough_probability", {"1", ".5"}, {"1.01", "NaN"}},
    };
    for (const auto& [key, accepted, refused] : cases) {
        for (const QString& text : accepted + refused) {
            EXPECT_EQ(findParameter(key)->accepts(text), accepted.contains(text))
                << key << " " << qPrintable(text);
        }
    }
}

TEST(Parameter, SavedValuesAreTruncatedButNeverClamped) {
    const Parameter& size = *findParameter("font_size");
    // The fraction is cut off, not rounded, so 70.9 becomes 70 and not 71.
    EXPECT_EQ(size.valueFromDraft(70.9), "70");
    // The 0 is a number but out of range, and gives no value rather than the nearest allowed one.
    // The others have the wrong type.
    for (const char* saved : {"0", "true", "null", "\"big\"", "[1]"}) {
        EXPECT_EQ(size.valueFromDraft(jsonOf(saved)), std::nullopt) << saved;
    }
}

TEST(Settings, CameraValuesArePrintableNamesAndAnIsoNumber) {
    // 0 and 65536 lie just outside the range, while the last three have an acceptable value but
    // are not written as plain digits.
    for (const char* iso : {"0", "65536", " 1", "+1", "1.0"}) {
        EXPECT_FALSE(Settings::validCameraValue("camera_iso", iso)) << iso;
    }
    for (const QString& name : {QString(97, 'a'), QString("  "), QString("佳能")}) {
        EXPECT_FALSE(Settings::validCameraValue("camera_make", name));
    }
    EXPECT_TRUE(Settings::validCameraValue("camera_iso", "65535"));
    EXPECT_TRUE(Settings::validCameraValue("camera_make", QString(96, 'a')));
}

TEST(Settings, InkLookReadsALooseFillAndSurvivesWritingBack) {
    Settings settings;
    // Missing alpha means opaque, so 12, 34, 56 gives FF 0C 22 38. In the second fill 300 is
    // clamped to 255, -5 to 0, the unreadable x counts as 0, and 128 is the alpha, 80.
    for (const auto& [fill, color] :
         {std::pair{"[12,34,56]", 0xFF0C2238u}, std::pair{"(300, -5, x, 128)", 0x80FF0000u}}) {
        settings.fill = fill;
        EXPECT_EQ(settings.inkLook().color, color);
    }
    const InkLook look{0x80102030, 40, 0.3, -1};
    settings.setInkLook(look);
    // The colour number has its alpha first, 80 10 20 30, whereas the fill text puts it last.
    EXPECT_EQ(settings.fill, "(16, 32, 48, 128)");
    EXPECT_EQ(settings.values.value("ink_thickness"), "-1.0");
    EXPECT_EQ(restored(json::dump(settings.toJson())).inkLook(), look);
}

TEST(Settings, SmallPresetResetsTheLayoutAndKeepsTheInk) {
    Settings settings = customised();
    // Width, font size and paper style start away from the preset's values, so the checks below
    // cannot pass by leaving them alone.
    settings.values.set("width", "3000");
    settings.smallPreset();
    EXPECT_EQ(settings.values.value("width"), "2481");
    EXPECT_EQ(settings.values.value("font_size"), "70");
    EXPECT_EQ(settings.values.value("ink_thickness"), "-0.5");
    // Its characters vary in size by the pixel it was made with, at its size.
    const Parameters small{.font_size = settings.values.value("font_size").toFloat(),
                           .font_size_sigma = settings.values.value("font_size_sigma").toFloat()};
    EXPECT_NEAR(size_jitter(small), 1, 0.01);
    EXPECT_EQ(settings.paperStyle(), PaperStyle::ruled);

    settings.setStrikethroughEnabled(true);
    EXPECT_EQ(settings.values.value("strikethrough_probability"), "0.005");
}

TEST(Settings, JsonRoundTrips) {
    // Adding or dropping a JSON field breaks this count, a reminder to extend customised() so that
    // the round trip covers the field too.
    EXPECT_EQ(Settings().toJson().size(), 40u);
    EXPECT_TRUE(restored(json::dump(customised().toJson())) == customised());
}

TEST(Settings, RestoreKeepsSomeMissingFieldsAndResetsTheOthers) {
    const Settings before = customised();
    // Names what outlives an empty draft. Fields not listed here, such as the camera and the
    // layout style, are expected back at their defaults.
    const Settings expected{.values = before.values,
                            .strikethroughEnabled = true,
                            .fill = before.fill,
                            .fontOption = before.fontOption,
                            .isUnderlined = false,
                            .enableEnglishSpacing = true,
                            .fullPreview = true};
    EXPECT_TRUE(restored("{}", before) == expected);
}

TEST(Settings, RestoreReadsOldDraftsAndIgnoresWrongTypes) {
    // The camelCase key wins over the newer one: 70 beats 80, and a null marginTop leaves the
    // margin at its default instead of falling through to 9. A numeric ISO is taken as text, while
    // the empty camera make, the unknown font and the blur are dropped.
    const Settings old = restored(R"({"fontSize":70,"font_size":80,"marginTop":null,"top_margin":9,
        "strikethrough_probability":"0.01","layout_style":"homework","enableFullPreview":true,
        "isUnderlined":"true","camera_iso":400,"camera_make":"","latin_font_option":"x",
        "latin_font_scale":150.0,"pngBlur":{"mode":"Uniform","uniform":2.5,
        "from":{"x":0.2,"y":1.2,"sigma_px":1}}})");
    Settings expected{.camera = {{"camera_iso", "400"}},
                      .strikethroughEnabled = true,
                      .layoutStyle = "homework",
                      .isUnderlined = false,
                      .fullPreview = true};
    expected.values.merge({{"font_size", "70"}, {"strikethrough_probability", "0.01"}});
    EXPECT_EQ(old.toJson(), expected.toJson());
}

TEST(Settings, MarginsMustLeaveRoom) {
    Settings settings;
    // The margins add up to 2480, which still fits the default width; one more does not.
    settings.values.merge({{"left_margin", "1300"}, {"right_margin", "1180"}});
    EXPECT_TRUE(settings.valid());
    settings.values.set("right_margin", "1181");
    EXPECT_FALSE(settings.valid());
}

TEST(Settings, FormSendsPlainDecimalsWhateverWasTyped) {
    Settings settings;
    settings.values.merge({{"font_size", " 12 "},
                           {"width", "0x100"},
                           {"height", "1e3"},
                           {"top_margin", "-0"},
                           {"ink_depth_sigma", "1e-7"}});
    // The form rewrites each number without spaces, hex, exponent or a sign on zero: 0x100 goes
    // out as 256 and 1e-7 as 0.0000001. The settings keep the typed text, as the last check shows.
    const Fields form = settings.form("a", {});
    EXPECT_EQ(form.value("font_size"), "12");
    EXPECT_EQ(form.value("width"), "256");
    EXPECT_EQ(form.value("height"), "1000");
    EXPECT_EQ(form.value("top_margin"), "0");
    EXPECT_EQ(form.value("ink_depth_sigma"), "0.0000001");
    EXPECT_EQ(form.value("strikethrough_probability"), "0");
    EXPECT_EQ(settings.toJson()["width"], "0x100");
}

TEST(Settings, OnlyPngOutputIsBlurredOrTransparent) {
    const Fields png = customised().form("a", {.exportBlur = true});
    EXPECT_EQ(png.value("seed"), "0");
    EXPECT_EQ(
        png.value("export_blur_gradient"),
        R"({"from":{"x":0.0,"y":0.25,"sigma_px":2.0},"to":{"x":1.0,"y":1.0,"sigma_px":0.0}})");
    EXPECT_EQ(png.value("transparent_background"), "true");

    // The same settings lose their blur, seed and transparency for a PDF, even though the blur is
    // asked for. A PNG in turn gets no blur field unless the caller asks for it.
    const Fields pdf = customised().form("a", {.pdf = true, .exportBlur = true});
    EXPECT_FALSE(pdf.contains("seed") || pdf.contains("export_blur_gradient"));
    EXPECT_EQ(pdf.value("transparent_background"), "false");
    EXPECT_FALSE(customised().form("a", {}).contains("export_blur_gradient"));
}

}  // namespace
}  // namespace talvine::desk
