// From text to files, with the real engine.

#include <QFileInfo>

#include "desk/workbench/workbench_fixture.hpp"
#include "support/run_tool.hpp"

namespace talvine::test {
namespace {

using testing::HasSubstr;

using MainRoad = WorkbenchFixture<TestDesk::Engine::Real>;

// The line of dashes splits the text into two pages. The preview renders just the first, so one
// page is expected here, while the exported PDF has two.
TEST_F(MainRoad, TypedTextBecomesAPageAndBothExportsOpen) {
    write("春眠不觉晓\n---\nSecond page");
    window.press(Qt::Key_Return, Qt::ControlModifier);
    waitUntilIdle();
    // The shortcut must start the run without also putting a line break into the text.
    EXPECT_EQ(field().text(), "春眠不觉晓\n---\nSecond page");
    EXPECT_EQ(generation().message(), "");
    ASSERT_EQ(generation().pages().size(), 1);

    run("export-pdf");
    run("export-zip");
    // Stops the test on a mismatch, as the lines below index into the list.
    ASSERT_EQ(host.savedPaths, (QStringList{path() + "/Talvine.pdf", path() + "/Talvine.zip"}));
    EXPECT_EQ(run_tool({"qpdf", "--show-npages", host.savedPaths[0].toStdString()}), "2\n");
    EXPECT_THAT(run_tool({"unzip", "-t", host.savedPaths[1].toStdString()}),
                HasSubstr("No errors"));
    EXPECT_EQ(window.snacks(), QStringList());
}

TEST_F(MainRoad, WordsSelectedInTheEditorAreSelectedOnThePage) {
    write("Hello world");
    run("generate-preview");
    run("fine-edit-toggle");
    // Characters 6 up to 11 are "world", hence the 5 selected glyphs.
    select(6, 11);
    waitFor("fine-inspector-sidebar");
    EXPECT_THAT(window.visibleText().toStdString(), HasSubstr("5 selected"));

    window.click("workspace-tool-edit");
    EXPECT_TRUE(window.shows("text-editor"));
    EXPECT_FALSE(state().editor().sourceSelection());
}

TEST_F(MainRoad, StopCancelsALongExport) {
    // 12 characters repeated 800 times make 9600, which keeps the export busy long enough for the
    // stop to reach it.
    type(QString("春眠不觉晓，处处闻啼鸟。").repeated(800));
    window.click("export-pdf");
    run("cancel-generation");
    EXPECT_EQ(generation().phase(), desk::TaskPhase::cancelled);
    EXPECT_EQ(host.savedPaths, QStringList());
    EXPECT_TRUE(enabled("generate-preview"));
}

TEST_F(MainRoad, AnImportedDocumentReplacesTheTextAndUndoesInOneStep) {
    write("before");
    // The capital extension shows that file types are recognised whatever their case.
    offerFile("notes.TXT", "first line\nsecond line");
    run("import-text");
    EXPECT_EQ(field().text().trimmed(), "first line\nsecond line");
    pressUndo();
    EXPECT_EQ(workspace->text(), "before");
}

TEST_F(MainRoad, APaperPhotoIsMeasuredAndItsAreaCanBeRedrawn) {
    offerFile("paper.png", ruledPaperPhoto());
    window.click("workspace-tool-paper");
    run("Upload background");
    // A reference to the live settings, so the checks after the apply see the new values.
    const desk::Fields& values = workspace->settings().values;
    EXPECT_EQ(values.value("line_spacing"), "40");
    EXPECT_NEAR(values.value("left_margin").toInt(), 50, 12);

    // The picture is shown at half its size.
    window.click("adjust-paper-area");
    // In picture pixels the drag runs from (200, 200) to (500, 600). Nine rows have 8 gaps, so the
    // spacing is 400 / 8 = 50. The first row's line lies at 200, one spacing below the top margin,
    // which is therefore 150.
    drag(window.get("paper-area-image"), {{100, 100}, {250, 300}});
    window.type("paper-area-rows", "9");
    window.click("paper-area-apply");
    EXPECT_EQ(values.value("line_spacing"), "50");
    EXPECT_EQ(values.value("left_margin"), "200");
    EXPECT_EQ(values.value("top_margin"), "150");
}

}  // namespace
}  // namespace talvine::test
