/*
 * Checks how the window arranges itself and where its controls lead, without generating anything.
 * Tests resize the window or click through it, then compare what is shown with state(), which
 * holds the destination, the pane, full screen and the inspector slot. Most steps depend on the
 * place the previous one reached, so their order matters. The last test also restarts the window
 * to see which preferences were stored.
 */
#include <QScrollBar>

#include "desk/kit/expander.hpp"
#include "desk/kit/list_row.hpp"
#include "desk/workbench/workbench_fixture.hpp"

namespace talvine::test {
namespace {

using namespace desk;

using Navigation = WorkbenchFixture<>;

// Tests the last width before and the first width after each change of layout: the rail appears at
// 900 and the quick toggles at 1100. The same field must survive every step with its text, focus,
// selection and scroll position.
TEST_F(Navigation, EachWidthHasItsLayoutAndKeepsTextCaretAndScroll) {
    const QString text = QString("line\n").repeated(200);
    EXPECT_TRUE(field().hasFocus()) << "from the start";
    type(text);
    select(500, 502);
    // Comes after the selection, because moving the cursor can scroll the field by itself.
    field().verticalScrollBar()->setValue(2700);

    struct Case {
        int width;
        bool rail;
        bool quickToggles;
    };
    for (const auto [width, rail, quickToggles] :
         {Case{899, false, false}, {900, true, false}, {1099, true, false}, {1100, true, true}}) {
        SCOPED_TRACE(width);
        window.resizeTo({width, 800});
        EXPECT_EQ(window.shows("workspace-tool-edit"), rail);
        EXPECT_EQ(window.shows("open-preview"), !rail);
        EXPECT_EQ(window.shows(rail ? "Talvine" : "Workspace"), true);
        EXPECT_EQ(window.shows("Change language"), quickToggles);
        EXPECT_EQ(field().text(), text);
        EXPECT_TRUE(field().hasFocus());
        EXPECT_EQ(field().textCursor().selectionStart(), 500);
        EXPECT_EQ(field().verticalScrollBar()->value(), 2700);
    }
}

// With 450 pixels left under the masthead the panes fill them exactly. With one pixel less they
// take a fixed 540 and the window scrolls.
TEST_F(Navigation, ALowNarrowWindowScrollsInsteadOfSqueezingThePanes) {
    const auto panesHeight = [&](int height) {
        window.resizeTo({420, height});
        return window.get("workbench-panes")->height();
    };
    constexpr int kMasthead = 64;
    EXPECT_EQ(panesHeight(kMasthead + 449), 540);
    EXPECT_EQ(panesHeight(kMasthead + 450), 450);
}

// Each press undoes only the outermost layer. Escape and Alt+Left are both used, as either must go
// back.
TEST_F(Navigation, BackLeavesFullScreenThenThePageThenThePane) {
    makeNarrow();
    window.click("open-preview");
    state().setFineFullscreen(true);
    EXPECT_FALSE(window.shows("app-preferences"));
    EXPECT_FALSE(window.shows("open-paper"));
    window.press(Qt::Key_Escape);
    EXPECT_FALSE(state().fineFullscreen());

    window.click("app-preferences");
    window.click("About & feedback");
    window.click("Open-source licenses");
    window.press(Qt::Key_Escape);
    EXPECT_EQ(state().destination(), Destination::About);
    // One step from About reaches the workspace, and the preview pane opened before the detour is
    // still the current one.
    window.press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(state().destination(), Destination::Workspace);
    EXPECT_EQ(state().pane(), Pane::Preview);
    window.press(Qt::Key_Escape);
    EXPECT_EQ(state().pane(), Pane::Editor);
}

TEST_F(Navigation, TheGuideIsReadOnceOpenedAndItsStepsLeadToTheirPanels) {
    makeNarrow();
    EXPECT_TRUE(state().guideUnread());
    window.click("open-beginner-guide");
    EXPECT_FALSE(state().guideUnread());
    window.click("Markdown tables");

    // The steps are out of order, so that each has to lead to its own panel rather than to the
    // next one along. Each round returns to the guide for the next click.
    const std::pair<const char*, const char*> steps[] = {{"guide-step-2", "settings-section"},
                                                         {"guide-step-4", "open-export"},
                                                         {"guide-step-1", "text-editor"}};
    for (const auto& [step, arrival] : steps) {
        window.click(step);
        EXPECT_TRUE(window.shows(arrival)) << step;
        state().selectDestination(Destination::Guide);
    }
    // The topic opened before the steps must still be open after three departures from the guide.
    EXPECT_TRUE(window.get<kit::Expander>("guide-topic-table")->isOpen());
}

TEST_F(Navigation, TheInspectorTakesThePlaceOfTheToolsWhileGlyphsAreSelected) {
    FineInspectorSlot& slot = state().fineInspector();
    // Stands in for the fine editor. Choosing another tool has to call close, which clears the
    // slot under the same owner number, 1, that published it. If close were not called, the
    // sidebar would stay in place of the ink panel.
    slot.publish({.build = [] { return new QWidget; },
                  .close = [&slot] { slot.clear(1); },
                  .hasSelection = true,
                  .owner = 1});
    EXPECT_TRUE(window.shows("fine-inspector-sidebar"));
    EXPECT_FALSE(window.shows("text-editor"));
    window.click("workspace-tool-ink");
    EXPECT_FALSE(window.shows("fine-inspector-sidebar"));
    EXPECT_TRUE(window.shows("settings-ink-color"));
}

TEST_F(Navigation, ModePaletteAndMotionSurviveARestart) {
    const theme::NamedPalette& palette = theme::namedPalettes()[2];
    window.click("app-preferences");
    window.click(palette.name.str());
    window.click("reduce-motion");
    window.click("Choose appearance");
    window.click("Dark");
    EXPECT_EQ(window.topOverlay(), nullptr);

    // The theme is one object for the whole process and outlives the window. Without this reset
    // the old appearance would still be set after the relaunch, and the check would pass even if
    // nothing had been stored.
    theme::Theme::instance().setAppearance({});
    relaunchIn(window);
    EXPECT_TRUE(theme::Theme::instance().appearance() ==
                (theme::Appearance{theme::Brightness::Dark, palette.colors}));
    window.click("app-preferences");
    EXPECT_TRUE(window.get<kit::ListRow>("reduce-motion")->isSelected());

    // A failed write must not take the choice back: the setting applies for this sitting and the
    // user is told that it was not kept.
    preferences->refusesWrites = true;
    window.click("reduce-motion");
    EXPECT_EQ(window.snacks(), QStringList{"Motion preference applied but could not be saved."});
}

}  // namespace
}  // namespace talvine::test
