/*
 * Runs whole generations through the workspace against a fake engine that records requests and can
 * hold or replace its answers. A run submits a form, polls the task's status and fetches the
 * result, and the tests step in between these stages with edits, stops, failures and closing. What
 * counts is both the view model's state and the requests the engine saw, since some runs must end
 * without sending anything. The timing tests build their own GenerationViewModel with short
 * intervals, but still talk to the same engine.
 */
#include <gtest/gtest.h>

#include "desk/model/json_literal.hpp"
#include "support/desk/test_desk.hpp"

namespace talvine::desk {
namespace {

using namespace std::chrono_literals;
using namespace test;

// Text is typed at the start because a blank draft is never sent. `generate` waits for the run to
// end, whereas `startUpTo` leaves it hanging, so its caller has to release the route, cancel or
// close before finishing the task.
struct Generation : testing::Test, TestDesk {
    Generation() { type("你好"); }

    const GenerationViewModel& run() const { return workspace->generation(); }
    QString sent(const QString& field) const { return engine->lastForm().fields.value(field); }
    bool generate(GenerateOptions options = {}) { return finish(workspace->generate(options)); }

    /// Starts a run and returns once it waits for the answer of `route`.
    Task<bool> startUpTo(const QString& route, GenerateOptions options = {}) {
        // Earlier runs may already have used the route, so the wait is for one request more than
        // before. The hold has to be in place before the run starts, or the answer could slip
        // through.
        const std::size_t before = engine->count(route);
        engine->hold(route);
        Task<bool> task = workspace->generate(options);
        waitUntil([&] { return engine->count(route) > before; });
        return task;
    }
};

TEST_F(Generation, OnlyALiveRunKeepsThePageOnShow) {
    engine->pageCount = 3;
    ASSERT_TRUE(generate());
    EXPECT_EQ(run().pages().size(), 3);
    EXPECT_EQ(run().progress(), 100);
    EXPECT_EQ(sent("font_option"), "first.ttf");

    // Page indexes start at 0, so this shows the last of three pages. A live run that returns two
    // pages moves it to index 1, the last one left, while an ordinary run goes back to the first
    // page.
    workspace->setPage(2);
    engine->pageCount = 2;
    ASSERT_TRUE(generate({.live = true}));
    EXPECT_EQ(run().pageIndex(), 1);
    ASSERT_TRUE(generate());
    EXPECT_EQ(run().pageIndex(), 0);
}

TEST_F(Generation, InkEditsKeepThePagesCurrentUnlessTheyAreBlurred) {
    ASSERT_TRUE(generate());
    ASSERT_TRUE(generate({.preview = false, .pdf = true}));
    EXPECT_EQ(run().exportBytes(), "%PDF");
    EXPECT_EQ(run().exportFormat(), "pdf");

    // New ink outdates the exported bytes but not the pages on show. Once a blur is set, the same
    // call makes the pages stale as well.
    workspace->editInk({.color = 0xFF0000FF});
    EXPECT_FALSE(workspace->previewStale());
    EXPECT_FALSE(run().exportBytes());

    workspace->settings().pngBlur.mode = PngBlurMode::uniform;
    workspace->editInk({});
    EXPECT_TRUE(workspace->previewStale());
}

TEST_F(Generation, AnUnfitRequestIsNotSent) {
    // The ideographic space U+3000 counts as blank too. A live run gives up silently, because the
    // user did not ask for it, while a requested run reports "validation".
    type(" \n\u3000");
    EXPECT_FALSE(generate({.live = true}));
    EXPECT_EQ(run().message(), "");
    EXPECT_FALSE(generate());
    EXPECT_EQ(run().message(), "validation");

    type("a");
    // A gradient blur without its end points blocks the page run but not the PDF export. The
    // request count is checked before that export, which does reach the engine.
    workspace->settings().pngBlur = {.mode = PngBlurMode::gradient, .from = {}, .to = {}};
    EXPECT_FALSE(generate());
    EXPECT_EQ(engine->count("generate_handwriting"), 0u);
    EXPECT_TRUE(generate({.preview = false, .pdf = true}));
}

TEST_F(Generation, UploadsAndIllustrationsTravelWithTheRequest) {
    // The text refers to the picture by its number, and the request carries the picture's data
    // inside the text itself.
    workspace->images().set("1", "data:image/png;base64,QQ==");
    type("![插图 1|50%]");
    workspace->setFontFile(Upload("mine.ttf", "font"));
    workspace->setBackground(Upload("paper.png", "photo"));
    ASSERT_TRUE(generate());
    EXPECT_TRUE(sent("text").contains("base64,QQ=="));
    // With a background picture of the user's own, the ruled background is switched off and no
    // page width is sent.
    EXPECT_EQ(sent("background_ruled"), "false");
    EXPECT_FALSE(engine->lastForm().fields.contains("width"));
    EXPECT_EQ(engine->lastForm().uploads.find("font_file"), workspace->fontFile());
    EXPECT_EQ(engine->lastForm().uploads.find("background_image"), workspace->background());
}

TEST_F(Generation, ASampleReplacesOnlyThePageStillOnShow) {
    engine->pageCount = 3;
    ASSERT_TRUE(generate());
    // Kept by value, so it still holds the old pages after the next run has replaced one.
    const auto before = run().inkPages();
    type("changed");
    workspace->setPage(2);
    // The sample page counts from 0 and the form field from 1, hence "3". Only that page is
    // replaced; the others still show the old text, so the preview remains stale.
    ASSERT_TRUE(generate({.live = true, .samplePage = 2}));
    EXPECT_EQ(sent("preview_page"), "3");
    EXPECT_EQ(run().inkPages()[1], before[1]);
    EXPECT_NE(run().inkPages()[2], before[2]);
    EXPECT_TRUE(workspace->previewStale());

    const auto sampled = run().inkPages();
    // Page index 2 is still on show, so a sample of index 1 succeeds without touching the pages.
    ASSERT_TRUE(generate({.live = true, .samplePage = 1}));
    EXPECT_EQ(run().inkPages(), sampled);
}

TEST_F(Generation, AnOvertakenLiveResultIsDropped) {
    // The result is held back while the text changes, so it belongs to an older draft on arrival.
    // A live run drops it without a message and leaves the model ready for the next run.
    Task<bool> task = startUpTo("result", {.live = true});
    type("newer");
    engine->release("result");
    EXPECT_FALSE(finish(std::move(task)));
    EXPECT_TRUE(run().pages().isEmpty());
    EXPECT_EQ(run().message(), "");
    EXPECT_TRUE(run().available());
}

TEST_F(Generation, StopDuringSubmissionSendsOneCancelWithTheClientsId) {
    // The submission is still unanswered, so the engine has not yet named a task. Stopping works
    // all the same, because the client chose the ID and sent it in a header. A second run is
    // refused meanwhile, and a second stop joins the first instead of sending another request.
    Task<bool> task = startUpTo("generate_handwriting");
    EXPECT_FALSE(generate());
    Task<> first = workspace->cancel();
    EXPECT_TRUE(workspace->stopping());
    finish(workspace->cancel());
    finish(std::move(first));

    const QString id =
        engine->requests("generate_handwriting")[0].headers.value("X-Talvine-Task-Id");
    ASSERT_EQ(engine->count("cancel"), 1u);
    EXPECT_TRUE(engine->requests("cancel")[0].url.path().endsWith(id + "/cancel"));
    EXPECT_EQ(run().phase(), TaskPhase::cancelled);
    EXPECT_TRUE(run().available());

    // The late answer to the submission must not revive the cancelled run: no result is fetched.
    engine->release("generate_handwriting");
    EXPECT_FALSE(finish(std::move(task)));
    EXPECT_EQ(engine->count("result"), 0u);
}

TEST_F(Generation, AFailedStopCanBeAskedAgain) {
    Task<bool> task = startUpTo("result");
    // When the engine refuses the stop, its message is shown and the run goes on, so the stop can
    // be repeated.
    engine->answer("cancel", R"({"message":"busy"})", 500);
    finish(workspace->cancel());
    EXPECT_EQ(run().message(), "busy");
    EXPECT_TRUE(run().running());

    engine->answer("cancel", "{}");
    finish(workspace->cancel());
    EXPECT_FALSE(run().running());
}

TEST_F(Generation, AFullQueueBlocksRunsForItsWait) {
    engine->answer("generate_handwriting",
                   R"({"message":"满","error_code":"queue_full","estimated_wait_seconds":600})",
                   503);
    // The second run is turned away locally, as the request count stays at 1. There is no task to
    // cancel either, since the submission itself was refused.
    int limited = 0;
    EXPECT_FALSE(generate({.onRateLimited = [&] { ++limited; }}));
    EXPECT_EQ(run().message(), "满");
    EXPECT_EQ(run().estimatedWaitSeconds(), 600);
    EXPECT_FALSE(generate());
    EXPECT_EQ(limited, 1);
    EXPECT_EQ(engine->count("generate_handwriting"), 1u);
    EXPECT_EQ(engine->count("cancel"), 0u);
}

TEST_F(Generation, TheEndOfAFullQueuesWaitIsAnnounced) {
    engine->answer("generate_handwriting",
                   R"({"error_code":"queue_full","estimated_wait_seconds":1})", 503);
    bool reopened = false;
    // Declared after `reopened` and so destroyed before it, which ends the connection while the
    // captured flag still exists.
    QObject listener;
    QObject::connect(workspace.get(), &Workspace::changed, &listener,
                     [&] { reopened = run().available(); });
    EXPECT_FALSE(generate());
    waitUntil([&] { return reopened; });
}

TEST_F(Generation, AFailureStopsTheTaskUnlessItHasEnded) {
    // A failed task has ended by itself and needs no cancel. An unknown status says nothing about
    // the end, so the task is cancelled to be sure that it does not run on.
    engine->taskStatus = "failed";
    EXPECT_FALSE(generate());
    EXPECT_EQ(run().message(), "Task failed");
    EXPECT_EQ(engine->count("cancel"), 0u);

    engine->taskStatus = "odd";
    EXPECT_FALSE(generate());
    EXPECT_EQ(run().message(), "Unknown task status: odd");
    EXPECT_EQ(run().phase(), TaskPhase::cancelled);
    EXPECT_EQ(engine->count("cancel"), 1u);
}

TEST_F(Generation, ATaskThatNeverEndsTimesOut) {
    engine->taskStatus = "processing";
    // With a deadline of 10 ms the run gives up almost at once, and the task still being processed
    // is cancelled exactly once.
    GenerationViewModel model({.pollInterval = 1ms, .deadline = 10ms});
    EXPECT_FALSE(finish(model.generate({}, ApiEngineGateway(workspace->api()))));
    EXPECT_EQ(model.message(), "Task timed out");
    EXPECT_EQ(engine->count("cancel"), 1u);
}

TEST_F(Generation, StatusRequestsComeQuicklyAtFirstAndThenAtTheSteadyPace) {
    engine->taskStatus = "processing";
    std::vector<std::chrono::steady_clock::time_point> asked;
    engine->on("status", [&](const HttpRequest&) {
        // The stop after the time-out waits for the task to end.
        if (engine->count("cancel") > 0) return jsonReply(R"({"task_status":"cancelled"})");
        asked.push_back(std::chrono::steady_clock::now());
        return jsonReply(R"({"task_status":"processing"})");
    });
    // The pause doubles from 10 ms until it reaches the steady 80 ms. Seven requests need at least
    // 10+20+40+80+80+80 = 310 ms, which leaves ample room before the deadline of 700 ms.
    GenerationViewModel model({.pollInterval = 80ms, .deadline = 700ms, .firstPollInterval = 10ms});
    EXPECT_FALSE(finish(model.generate({}, ApiEngineGateway(workspace->api()))));
    ASSERT_GE(asked.size(), 7u);
    // Only lower bounds are checked for every gap, since a busy machine can lengthen a pause but
    // not shorten it.
    const std::vector<std::chrono::milliseconds> least{10ms, 20ms, 40ms, 80ms, 80ms, 80ms};
    for (std::size_t gap = 0; gap < least.size(); ++gap) {
        EXPECT_GE(asked[gap + 1] - asked[gap], least[gap]) << gap;
    }
    // Well before the steady pace would have asked a second time.
    EXPECT_LT(asked[1] - asked[0], 80ms);
}

TEST_F(Generation, ClosingMidRunCancelsTheTaskBeforeTheClientCloses) {
    Task<bool> task = startUpTo("generate_handwriting");
    // Destroying the workspace leaves the cancel still to be sent, so the client must stay open
    // until then. From here on `run()` must not be called, as it goes through the workspace.
    workspace.reset();
    EXPECT_FALSE(engine->closed());
    waitUntil([&] { return engine->closed(); });
    EXPECT_EQ(engine->count("cancel"), 1u);
    EXPECT_FALSE(finish(std::move(task)));
}

TEST_F(Generation, FineEditsReachTheEngineOnlyWhenItMustDrawThem) {
    ASSERT_TRUE(finish(workspace->enterFineEdit()));
    // A shared pointer keeps this page alive while later runs replace the pages.
    const FinePagePtr page = run().currentInkPage()->fine;
    const FineAdjustment change{.id = 1, .dx = 4};
    workspace->applyFineEdits(*page, {&change, 1});
    EXPECT_TRUE(workspace->canFineUndo());
    // Entering again with edits in place reuses the page and sends no second request.
    EXPECT_TRUE(finish(workspace->enterFineEdit()));
    EXPECT_EQ(engine->count("generate_handwriting"), 1u);

    const auto sentGlyphs = [&] {
        return jsonOf(sent("fine_edits").toStdString())["glyphs"].size();
    };
    // A preview run sends an empty set, while an export without preview sends the one edited
    // glyph.
    ASSERT_TRUE(generate());
    EXPECT_EQ(sentGlyphs(), 0u);
    ASSERT_TRUE(generate({.preview = false}));
    EXPECT_EQ(sentGlyphs(), 1u);

    workspace->edit();
    workspace->stepFineHistory(false);
    EXPECT_EQ(workspace->fineAdjustments(*page).size(), 1u) << "a stale preview is read-only";
}

TEST_F(Generation, ConnectingReportsAFailedFontListButNotAFailedVersion) {
    // An empty array is no usable version answer. It leaves the version blank, but neither the
    // connection nor fine editing depends on it. The chosen font moves to one that the engine
    // lists.
    engine->answer("version", "[]");
    engine->answer("fonts_info", R"(["other.ttf"])");
    finish(workspace->connect());
    EXPECT_TRUE(workspace->connected());
    EXPECT_EQ(workspace->engineVersion(), "");
    EXPECT_TRUE(workspace->capabilities().fineEdit);
    EXPECT_EQ(workspace->settings().fontOption, "other.ttf");

    engine->answer("fonts_info", R"({"message":"down"})", 500);
    finish(workspace->connect());
    EXPECT_FALSE(workspace->connected());
    EXPECT_EQ(run().message(), "down");
}

}  // namespace
}  // namespace talvine::desk
