/*
 * Tests the cleaning of the editor's text, which runs as a task and writes its result back through
 * callbacks. The fixture's text member plays the editor, so a test can type, stop or close while a
 * run is pending and then see whether the late result was dropped. Undo and redo take the current
 * text and answer only if it is still the one they know.
 */
#include "desk/view_models/editor_preparation.hpp"

#include <gtest/gtest.h>

#include <QThreadPool>

#include "desk/model/json_literal.hpp"
#include "support/temp_dir.hpp"

namespace talvine::desk {
namespace {

using prepare::TableMode;
using test::finish;

const QString kSource = "**表**\n\n| a | b |\n|---|---|\n| 1 | 2 |";

struct Preparation : testing::Test {
    Task<> run(TableMode mode = TableMode::Clean) { return preparation->run(mode, true, {}); }

    QString text = kSource;
    // Optional so that a test can destroy it during a run. The third callback fails any test in
    // which a failure is reported.
    std::optional<EditorPreparation> preparation{
        std::in_place,
        EditorPreparation::Editor{[this] { return text; },
                                  [this](const QString& prepared) { text = prepared; },
                                  [] { ADD_FAILURE() << "a failure was reported"; }}};
};

TEST_F(Preparation, UndoAndRedoAlternateAndAnotherModeStartsFromTheSource) {
    finish(run());
    const QString clean = text;
    EXPECT_FALSE(clean.contains("**"));
    EXPECT_EQ(preparation->undoText(clean), kSource);
    EXPECT_EQ(preparation->redoText(kSource), clean);
    EXPECT_EQ(preparation->undoText(clean + "!"), std::nullopt);
    // The text is already the result of this mode, so the task is finished as soon as it is
    // returned.
    EXPECT_TRUE(run().isReady()) << "nothing has changed";

    finish(run(TableMode::RawPipe));
    EXPECT_TRUE(text.contains("1 | 2"));
    // The second mode worked from the source and not from the cleaned text, so one undo leads back
    // to the source.
    EXPECT_EQ(preparation->undoText(text), kSource);
}

TEST_F(Preparation, AnUnchangedTextLeavesNothingToUndo) {
    text = "plain";
    finish(run());
    EXPECT_EQ(preparation->undoText(text), std::nullopt);
}

TEST_F(Preparation, TheResultIsDroppedAfterTypingAStopOrClosing) {
    Task<> overtaken = run();
    text = "**typed**";
    finish(std::move(overtaken));

    Task<> stopped = run();
    preparation->stop();
    // A stop is only a request: the run counts as stopping until its task has finished.
    EXPECT_TRUE(preparation->stopping());
    finish(std::move(stopped));
    EXPECT_FALSE(preparation->running() || preparation->stopping());

    Task<> orphaned = run();
    // The pending task outlives its owner and must end without writing to the editor.
    preparation.reset();
    finish(std::move(orphaned));
    EXPECT_EQ(text, "**typed**");
}

TEST_F(Preparation, IsTracedOnlyOnRequest) {
    const test::TempDir home;
    qputenv("LOCALAPPDATA", home.path().c_str());
    // Only the exact value 1 turns tracing on; with a trailing space it stays off, so the file
    // gets a single line.
    for (const char* setting : {"1 ", "1"}) {
        qputenv("TALVINE_TRACE_TEXT", setting);
        text = "**a**";
        finish(run());
        // The trace is written on the thread pool, so it has to be done before the setting changes
        // or the file is read.
        QThreadPool::globalInstance()->waitForDone();
    }
    qunsetenv("TALVINE_TRACE_TEXT");
    qunsetenv("LOCALAPPDATA");

    auto line = test::jsonOf(test::slurp(home / "Talvine/desk/text-preparation.jsonl"));
    EXPECT_TRUE(textForm(line["time"]).endsWith('Z'));
    line.erase("time");
    EXPECT_EQ(json::dump(line), R"({"event":"text_preparation","source":"**a**","prepared":"a"})");
}

}  // namespace
}  // namespace talvine::desk
