/*
 * Drives the desk dialogs and the illustration strip through a test window, as a user would with
 * clicks, keys and typed text. Each show or confirm call returns a pending answer at once; the
 * test acts on the window and then has finish wait for the result. Pictures load in the
 * background, so checks that depend on one wait for the window to show it.
 */
#include <gtest/gtest.h>

#include "desk/dialogs/connection_dialog.hpp"
#include "desk/dialogs/document_import_dialog.hpp"
#include "desk/dialogs/editor_illustration_strip.hpp"
#include "desk/dialogs/illustration_dialog.hpp"
#include "support/desk/fake_engine.hpp"
#include "support/desk/waiting.hpp"
#include "support/ui/test_window.hpp"

namespace talvine::desk {
namespace {

using namespace test;

struct Dialogs : testing::Test {
    const std::string picture = "data:image/png;base64," + blankPng(8, 8).toBase64().toStdString();
    TestWindow window{new QWidget};
};

TEST_F(Dialogs, AnIllustrationIsAppliedOnceItHasLoaded) {
    auto answer = showIllustrationDialog(&window, picture, 120);
    // This call leaves out the last argument, so there is no remove button; the next test passes
    // true and clicks it.
    EXPECT_FALSE(window.shows("illustration-remove"));
    // The apply button stays disabled until the picture has loaded, and a click before that would
    // do nothing.
    waitUntil([&] { return window.get("illustration-apply")->isEnabled(); });
    window.get("illustration-scale")->setFocus();
    // End takes the focused scale from the initial 120 to its upper limit, 700.
    window.press(Qt::Key_End);
    EXPECT_TRUE(window.shows("700%"));
    window.click("illustration-apply");
    EXPECT_EQ(finish(std::move(answer)), 700);
}

TEST_F(Dialogs, AnUnreadableIllustrationCanOnlyBeRemoved) {
    // The data decodes to the single byte "A", which is not a PNG, so loading fails although the
    // address is well formed.
    auto answer = showIllustrationDialog(&window, "data:image/png;base64,QQ==", 50, true);
    waitUntil([&] { return window.shows("Image unavailable"); });
    EXPECT_FALSE(window.get("illustration-apply")->isEnabled());
    window.click("illustration-remove");
    EXPECT_EQ(finish(std::move(answer)), kRemoveIllustration);
}

TEST_F(Dialogs, TheStripFollowsTheMarkersOfTheText) {
    prepare::IllustrationMap images;
    images.set("1", picture);
    auto* strip = new EditorIllustrationStrip;
    window.present(strip);
    std::string edited;
    const auto edit = [&](const prepare::IllustrationMarker& marker) { edited = marker.id; };

    // Widgets are named by where their marker starts in the text. The first marker takes seven
    // characters and a space follows, so the second starts at 8. The map has no picture for id 2,
    // hence the unavailable one.
    strip->refresh(prepare::illustrationMarkers(u"![插图 1] ![插图 2|30%]"), images, edit);
    waitUntil([&] { return window.shows("Image unavailable"); });
    window.click("illustration-8");
    EXPECT_EQ(edited, "2");

    // The emoji takes two UTF-16 units, so the marker starts at 2 and not at 1. With no edit
    // callback the entry is shown but disabled, and the entry of the earlier text is gone.
    strip->refresh(prepare::illustrationMarkers(u"😀![插图 1|80%]"), images, {});
    EXPECT_FALSE(window.get("illustration-2")->isEnabled());
    EXPECT_TRUE(window.shows("#1 · 80%"));
    EXPECT_FALSE(window.shows("illustration-8"));
}

TEST_F(Dialogs, TheConnectionDialogStaysOpenUntilTheAddressIsValid) {
    auto answer = showConnectionDialog(&window, "http://old");
    window.type("connection-address", "http://host/api");
    window.click("Connect");
    // A refused address leaves the answer pending, so the same dialog can take the corrected one
    // below, whose surrounding spaces are trimmed.
    EXPECT_FALSE(answer.isReady());
    window.type("connection-address", " https://host:8443 ");
    window.click("Connect");
    EXPECT_EQ(finish(std::move(answer)), "https://host:8443");
}

TEST_F(Dialogs, DismissingAnImportQuestionDeclines) {
    auto declined = confirmDocumentImport(&window, "Import", kit::Icon::EditNote, "Go on?");
    // Escape has to complete the answer with false; a dialog that merely closed would leave finish
    // waiting.
    window.press(Qt::Key_Escape);
    EXPECT_FALSE(finish(std::move(declined)));
    auto accepted = confirmDocumentImport(&window, "Import", kit::Icon::EditNote, "Go on?");
    window.click("Import");
    EXPECT_TRUE(finish(std::move(accepted)));
}

}  // namespace
}  // namespace talvine::desk
