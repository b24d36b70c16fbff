/*
 * Drives the workbench through preview, export, live preview and fine edit, with an engine whose
 * replies each test scripts. Tests queue replies with answer, or keep a finished result back with
 * hold until release, so they can look at the window while a task is still in flight. requestCount
 * then tells how many generation requests went out, and host and window show what was saved or
 * reported. A hold or an answer has to be in place before the step that triggers the request it is
 * meant for.
 */
#include <QInputMethodEvent>
#include <QTest>

#include "desk/kit/progress.hpp"
#include "desk/kit/text_field.hpp"
#include "desk/workbench/workbench_fixture.hpp"

namespace talvine::test {
namespace {

using namespace desk;
using namespace std::chrono_literals;

// Used to show that something does not happen. It has to outlast the live preview's delay, or a
// count of zero would pass merely because the request was not yet due.
constexpr auto kPastQuietMoment = 500ms;
const QString kInvalid =
    "Enter text, select a font and check page dimensions, margins and parameters.";

using Generating = WorkbenchFixture<>;

// Both refusals carry the same message but surface differently: with no text it stands in the
// window until closed, while with the layout tool open and a negative font size it is a snack and
// the field itself is marked. The final count covers both attempts.
TEST_F(Generating, NothingIsSentWithoutTextOrWithAnInvalidField) {
    run("generate-preview");
    EXPECT_TRUE(window.shows(kInvalid));
    window.click("Close");
    EXPECT_FALSE(window.shows("task-error"));

    write("text");
    window.click("workspace-tool-layout");
    window.type("font_size-0", "-5");
    run("generate-preview");
    EXPECT_EQ(window.snacks(), QStringList{kInvalid});
    EXPECT_FALSE(window.get<kit::TextField>("font_size-0")->errorText().empty());
    EXPECT_EQ(requestCount(), 0u);
}

// The line shown is built from error_code and estimated_wait_seconds, not from the server's own
// message.
TEST_F(Generating, AFullQueueShowsItsWaitAndHoldsTheButtonsBack) {
    engine->answer("generate_handwriting",
                   R"({"message":"满","error_code":"queue_full","estimated_wait_seconds":12})",
                   503);
    write("text");
    run("generate-preview");
    EXPECT_TRUE(window.shows("The queue is full. Retry after the suggested wait. 12s"));
    EXPECT_FALSE(enabled("export-pdf"));
    EXPECT_TRUE(enabled("live-preview"));
    // The shortcut must respect the wait as the buttons do. If it went around them, the count
    // would be 2.
    window.press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(requestCount(), 1u);
}

// A fraction is expected only for a processing task that reports progress: 40 becomes 0.4. A
// pending task shows none although its reply also says 40, and the exporting reply has no progress
// to show.
TEST_F(Generating, TheStatusFollowsTheTask) {
    struct Case {
        const char* reply;
        const char* line;
        std::optional<double> fraction;
    };
    const Case cases[] = {
        {R"({"task_status":"pending","task_progress":40})", "Queued", {}},
        {R"({"task_status":"processing","task_progress":40})", "Generating", 0.4},
        {R"({"task_status":"processing","task_stage":"exporting","pages_completed":3})",
         "Exporting",
         {}},
    };
    // Keeps the task from finishing before the first case is in place. The loop then swaps the
    // status reply under one and the same running task.
    engine->taskStatus = "pending";
    write("text");
    window.click("export-pdf");
    for (const Case& each : cases) {
        engine->answer("status", each.reply);
        waitFor(each.line);
        EXPECT_EQ(window.get<kit::Progress>("task-progress")->fraction(), each.fraction)
            << each.line;
    }
    EXPECT_TRUE(window.shows("3 pages generated"));
    // Or closing would wait in vain for the task to stop.
    engine->answer("status", R"({"task_status":"cancelled"})");
}

TEST_F(Generating, AFileThatCannotBeWrittenIsReported) {
    host.saveDirectory = path() + "/missing";
    write("text");
    run("export-zip");
    ASSERT_EQ(window.snacks().size(), 1);
    EXPECT_TRUE(window.snacks()[0].startsWith("Could not complete the action: "));
}

// The first run may turn the pane because the user stayed put. In the second the user opens the
// paper settings while the result is held, so its arrival must leave that pane alone.
TEST_F(Generating, ANarrowWindowTurnsToThePreviewUnlessTheUserMovedOn) {
    makeNarrow();
    write("text");
    run("generate-preview");
    EXPECT_EQ(state().pane(), Pane::Preview);

    engine->hold("result");
    window.click("generate-preview");
    window.click("open-paper");
    engine->release("result");
    waitUntilIdle();
    EXPECT_EQ(state().pane(), Pane::Settings);

    window.click("open-preview");
    // Exporting from here must also close whatever open-export put on top, and save exactly one
    // file.
    window.click("open-export");
    run("export-pdf");
    EXPECT_EQ(window.topOverlay(), nullptr);
    EXPECT_EQ(host.savedPaths.size(), 1);
}

// Entering fine edit costs the first request and the PDF, made straight from the new text, the
// second. The zip needs two more, one to render the stale pages again and one to export them,
// which gives 4 and leaves the preview fresh.
TEST_F(Generating, StaleFineEditsAreRenderedAgainBeforeImagesButNotBeforeAPdf) {
    write("text");
    ASSERT_TRUE(finish(workspace->enterFineEdit()));
    write("other text");
    run("export-pdf");
    EXPECT_EQ(requestCount(), 2u);
    run("export-zip");
    EXPECT_EQ(requestCount(), 4u);
    EXPECT_FALSE(workspace->previewStale());
}

TEST_F(Generating, LivePreviewSendsOneRequestForABurstAndNoneWhileComposing) {
    window.click("live-preview");
    // No timer gets a turn between these keys and the composition, however slow the machine.
    QTest::keyClicks(&field(), "a burst of typing");
    // An open composition: "ni" is not yet part of the text, so it must neither reach
    // workspace->text() nor let the burst typed before it be sent.
    QInputMethodEvent preedit("ni", {});
    QCoreApplication::sendEvent(&field(), &preedit);
    runFor(kPastQuietMoment);
    EXPECT_EQ(requestCount(), 0u);
    EXPECT_EQ(workspace->text(), "a burst of typing");

    QInputMethodEvent commit;
    commit.setCommitString("你");
    QCoreApplication::sendEvent(&field(), &commit);
    waitUntil([&] { return !generation().pages().isEmpty(); });
    // The pages are already there. This extra wait gives a surplus second request time to show up
    // in the count.
    runFor(kPastQuietMoment);
    EXPECT_EQ(requestCount(), 1u);
    EXPECT_EQ(engine->lastForm().fields.value("text"), "a burst of typing你");

    // Blank text has nothing to preview, so the old pages go instead of lingering beside an empty
    // editor.
    write(" ");
    EXPECT_TRUE(generation().pages().isEmpty());
}

// Both the status query and the cancel are refused, so the sample fails while its task may still
// be running. Generating stays locked until a stop succeeds.
TEST_F(Generating, ASampleThatCouldNotBeStoppedOffersStop) {
    const char* refusal = R"({"message":"Too many","error_code":"rate_limited"})";
    engine->answer("status", refusal, 429);
    engine->answer("cancel", refusal, 429);
    write("text");
    EXPECT_FALSE(finish(workspace->generate({.live = true, .samplePage = 0})));
    EXPECT_FALSE(enabled("generate-preview"));

    // Both replies must change before the click, since stopping takes an accepted cancel and a
    // status that confirms it.
    engine->answer("status", R"({"task_status":"cancelled"})");
    engine->answer("cancel", "{}");
    waitFor("cancel-generation");
    run("cancel-generation");
    EXPECT_TRUE(enabled("generate-preview"));
}

/// The same steps in a wide window, and in a narrow one that shows a pane at a time.
class GeneratingAtWidth : public Generating, public testing::WithParamInterface<bool> {};

TEST_P(GeneratingAtWidth, NeitherARunNorAFailedSampleMovesAControl) {
    const bool narrow = GetParam();
    // Positions are taken relative to the window, so a shift of any parent shows up too, and sizes
    // catch a control that is squeezed in place.
    const auto placeOf = [&](const QStringList& names) {
        std::vector<QRect> places;
        for (const QString& name : names) {
            QWidget* widget = window.get(name);
            places.emplace_back(widget->mapTo(&window, QPoint()), widget->size());
        }
        return places;
    };
    // Nor do they hide the controls at the top: the preview's beside the tools, else the editor's.
    const auto reachable = [&](const QString& name) {
        // Asks which widget lies at the control's centre. A banner drawn over it would be found
        // instead, and the answer would be false.
        QWidget* control = window.get(name);
        QWidget* top = control->window();
        QWidget* found = top->childAt(control->mapTo(top, control->rect().center()));
        return found == control || control->isAncestorOf(found);
    };
    const QString topControl = narrow ? "editor-tools" : "live-preview";
    const QStringList editor{"text-editor", "editor-tools"};
    // In a narrow window the live preview switch sits in the preview pane, so the test goes there
    // and back before it measures the editor at rest.
    if (narrow) {
        makeNarrow();
        window.click("open-preview");
    }
    window.click("live-preview");
    if (narrow) window.click("back-to-editor");
    const auto editorAtRest = placeOf(editor);
    // Holds the run open so that the layout is compared once during the run and once after it.
    engine->hold("result");
    write("text");
    waitFor("task-status");
    EXPECT_EQ(placeOf(editor), editorAtRest);
    EXPECT_TRUE(reachable(topControl));
    engine->release("result");
    waitUntilIdle();
    EXPECT_EQ(placeOf(editor), editorAtRest);

    window.click(narrow ? "open-paper" : "workspace-tool-layout");
    window.resizeTo({window.width(), 1500});  // So that no scrolling moves the sliders.
    const QStringList sliders{"font_size-slider", "line_spacing-slider", "word_spacing-slider"};
    const auto slidersAtRest = placeOf(sliders);
    engine->answer("generate_handwriting", R"({"message":"Broken","error_code":"internal"})", 500);
    auto* slider = window.get("font_size-slider");
    const QPoint middle = slider->rect().center();
    // The pointer stays down while the failure arrives. A banner that pushed the sliders then
    // would move the one being dragged from under the pointer.
    drag(slider, {middle, middle + QPoint(20, 0), middle + QPoint(40, 0)}, /*release=*/false);
    waitFor("task-error");
    EXPECT_EQ(placeOf(sliders), slidersAtRest);
    if (!narrow) {
        EXPECT_TRUE(reachable("live-preview") && reachable("generate-preview"));
    }
    releasePointer(slider, middle + QPoint(40, 0));
    waitUntilIdle();
    EXPECT_TRUE(window.shows("task-error"));
    EXPECT_EQ(placeOf(sliders), slidersAtRest);
    if (narrow) window.click("back-to-editor");
    EXPECT_TRUE(reachable(topControl));
    // The banner takes the pointer only where it is drawn.
    window.click("Close");
    EXPECT_FALSE(window.shows("task-error"));
}

// Bool() yields false and true, which would otherwise be numbered. Test names may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Windows, GeneratingAtWidth, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Narrow" : "Wide";
                         });

// While a live preview runs, text edits such as a page break stay possible but inserting an image
// does not. An export locks both kinds.
TEST_F(Generating, ALivePreviewLocksFewerToolsThanAnExport) {
    engine->hold("result");
    window.click("live-preview");
    write("text");
    waitUntil([&] { return generation().running(); });
    window.click("editor-tools");
    EXPECT_TRUE(enabled("Insert page break"));
    EXPECT_FALSE(enabled("insert-image"));
    engine->release("result");
    waitUntilIdle();
    EXPECT_TRUE(enabled("insert-image"));

    window.press(Qt::Key_Escape);
    engine->hold("result");
    window.click("export-pdf");
    window.click("editor-tools");
    EXPECT_FALSE(enabled("Insert page break"));
}

TEST_F(Generating, AResultThatArrivesAfterTheScreenHasGoneIsNotOffered) {
    engine->hold("result");
    write("text");
    window.click("export-pdf");
    // Replaces the workbench while the export is held. The task still ends, but its file must not
    // be saved, and settle gives a late save the chance to happen before the check.
    window.present(new QWidget);
    engine->release("result");
    waitUntil([&] { return !generation().running(); });
    settle();
    EXPECT_EQ(host.savedPaths, QStringList());
}

}  // namespace
}  // namespace talvine::test
