// A new user's first sitting, in one window with the real engine.

#include <QImage>

#include "desk/workbench/workbench_fixture.hpp"
#include "support/desk/preview/worksheet_pdf.hpp"
#include "support/desk/workbench/word_document.hpp"
#include "support/results.hpp"
#include "support/run_tool.hpp"

namespace talvine::test {
namespace {

// The heading mark, the emphasis and the fraction each need converting, so leftovers are easy to
// spot in the prepared text.
constexpr const char* kMarkdown = R"(# Free fall

It falls **fast**: $h = \frac{1}{2} g t^2$)";

struct InkPixels {
    int red = 0;
    int blue = 0;
};

// Compares red with blue in each pixel. Black, grey and white score near 0 and count as neither,
// while a pure blue pixel scores -255 and counts as blue. Each comparison adds 0 or 1.
InkPixels countInk(const QImage& page) {
    constexpr int kPlainly = 80;
    InkPixels ink;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const int redness = qRed(page.pixel(x, y)) - qBlue(page.pixel(x, y));
            ink.red += redness > kPlainly;
            ink.blue += redness < -kPlainly;
        }
    }
    return ink;
}

class Journey : public WorkbenchFixture<TestDesk::Engine::Real> {
protected:
    // An empty message alone would not do: the pages must exist and also belong to the current
    // text and settings.
    void generate() {
        run("generate-preview");
        EXPECT_EQ(generation().message(), "");
        EXPECT_FALSE(generation().pages().isEmpty() || workspace->previewStale());
    }

    // The missing "# " at the start shows that the heading was converted, and the missing \frac
    // that the formula was.
    void prepareMarkdown() {
        paste(kMarkdown);
        useEditingTool(window, "prepare-text");
        run("Apply");
        EXPECT_TRUE(field().text().startsWith("Free fall")) << field().text().toStdString();
        EXPECT_FALSE(field().text().contains("\\frac"));
    }

    void choosePaperFontAndInk() {
        window.click("workspace-tool-paper");
        window.click("Grid");
        window.click("Font & layout");
        window.click("font-select");
        run("font-picker-item-松风手写体.ttf");
        window.click("Ink");
        window.click("settings-ink-color");
        window.click("Blue");
        run("Apply");
    }

    // The Word file is imported at once, but the PDF first asks how to read it, so that import is
    // a click, a wait for the question and then the answer. Each import replaces the text before
    // it.
    void importDocuments() {
        window.click("workspace-tool-edit");
        offerFile("notes.docx", wordDocument({"Written in Word"}));
        run("import-text");
        EXPECT_EQ(field().text().trimmed(), "Written in Word");

        offerFile("worksheet.pdf", worksheetPdf({{400, 300}}).bytes());
        window.click("import-text");
        waitFor("Extract plain text");
        run("Extract plain text");
        EXPECT_EQ(field().text().trimmed(), "Name the four seasons of the year.");
    }

    // Goes back to the edit tool at the end, because the next steps work from there.
    void uploadPaper() {
        offerFile("paper.png", ruledPaperPhoto());
        window.click("workspace-tool-paper");
        run("Upload background");
        window.click("workspace-tool-edit");
    }

    void colourTheFirstLetterRed() {
        run("fine-edit-toggle");
        waitFor("fine-canvas");
        // Selecting the first character in the editor selects its glyph on the page. The colour
        // control comes only after that, hence the wait before the click.
        select(0, 1);
        waitUntil([this] { return window.shows("fine-color") && enabled("fine-color"); });
        window.click("fine-color");
        window.click("Red");
        run("fine-color-apply");
    }

    QImage exportedPage() {
        // The journey exports twice under the same name. Without the removal, a failed second
        // export would go unnoticed and the first archive would be read again.
        const std::filesystem::path archive = directory / "Talvine.zip";
        std::filesystem::remove(archive);
        run("export-zip");
        // unzip -p writes the bare contents of the entries one after another, so this yields a
        // readable image because the text fills a single page. Anything else gives a null image or
        // a wrong one.
        return QImage::fromData(
            QByteArray::fromStdString(run_tool({"unzip", "-p", archive.string()})));
    }
};

// The steps build on each other: the imported worksheet is the text that gets coloured, and fine
// editing needs the pages generated just before it.
TEST_F(Journey, FromPastedMarkdownToAnEditedPageThatIsExportedAndSurvivesARestart) {
    prepareMarkdown();
    generate();
    choosePaperFontAndInk();
    generate();
    importDocuments();
    uploadPaper();
    generate();
    colourTheFirstLetterRed();

    const QImage page = exportedPage();
    EXPECT_EQ(page.size(), QSize(600, 800));
    const InkPixels ink = countInk(page);
    // One letter is red and the rest of the sentence blue, so red must be present yet smaller than
    // blue.
    EXPECT_GT(ink.red, 10);
    EXPECT_GT(ink.blue, ink.red);

    relaunchIn(window);
    EXPECT_EQ(field().text().trimmed(), "Name the four seasons of the year.");
    EXPECT_EQ(workspace->settings().paperStyle(), desk::PaperStyle::grid);
    EXPECT_EQ(workspace->settings().fontOption, "松风手写体.ttf");
    // Exports afresh after the restart, so the red letter can only come from the edit that was
    // stored.
    const InkPixels restored = countInk(exportedPage());
    EXPECT_GT(restored.red, 10);
    EXPECT_GT(restored.blue, restored.red);
}

}  // namespace
}  // namespace talvine::test
