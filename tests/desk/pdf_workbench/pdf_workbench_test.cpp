/*
 * Tests the PDF workbench from the whole window down to single functions. One test runs against
 * the real engine and examines the exported file with qpdf and pdftoppm, so both tools have to be
 * installed. The session tests replace page source and saving with fixture methods that record
 * their calls, which makes caching, review, retry and cancelling observable. The rest call
 * drawing, export and reply parsing directly, or answer the import dialog. Drawn text is measured
 * by the bounds of its blue pixels.
 */
#include "desk/pdf_workbench/pdf_workbench.hpp"

#include <gtest/gtest.h>

#include "base/json/value.hpp"
#include "core/fonts/builtin_font_data.hpp"
#include "desk/models/convert.hpp"
#include "desk/models/json_reading.hpp"
#include "desk/pdf_workbench/open_pdf.hpp"
#include "desk/preview/page/ink_compositing.hpp"
#include "support/desk/preview/preview_desk.hpp"
#include "support/desk/preview/worksheet_pdf.hpp"
#include "support/run_tool.hpp"

namespace talvine::desk {
namespace {

using namespace test;

/// The bounds of the pixels that are plainly blue.
QRect blueInk(const QImage& image) {
    // Starts as a null rectangle, which adds nothing when united with a pixel, so an image without
    // blue returns a null rectangle.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // White, grey and black have equal red and blue and never pass. Pure blue over white
            // passes from about a quarter coverage, since the difference is 255 times the
            // coverage.
            if (qBlue(image.pixel(x, y)) > qRed(image.pixel(x, y)) + 60)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

TEST(PdfWorkbench, AnAnswerIsExportedInItsBoxOnPagesOfTheSourcesSizes) {
    TestDesk desk(TestDesk::Engine::Real);
    TestWindow window(new QWidget);
    const QList<QSize> sizes{{400, 500}, {500, 300}, {360, 360}};
    // Blue tells the written answer apart from the worksheet's own print.
    desk.workspace->editInk({.color = 0xFF0000FF});
    // The task is kept because it becomes ready when the workbench closes, which the end of the
    // test checks.
    const Task<> closed =
        openPdf(&window, *desk.workspace, worksheetPdf(sizes), PdfImportMode::Fill);
    waitUntil([&] { return window.shows("1 / 3"); });
    window.click("Next");
    waitUntil([&] { return window.shows("pdf-page-surface"); });
    settle();

    auto* surface = window.get<PageView>("pdf-page-surface");
    const QRectF sheet = surface->pageRect();
    // Turns PDF points into widget pixels. The divisor is the width of the second page, the one
    // now shown: on a sheet drawn 1000 pixels wide, the point (300, 200) lies 600 and 400 pixels
    // from its corner.
    const auto at = [&](QPointF points) {
        return (sheet.topLeft() + points * sheet.width() / 500).toPoint();
    };
    drag(surface, {at({50, 50}), at({50, 50}) + QPoint(5, 20)});
    EXPECT_FALSE(window.shows("pdf-answer")) << "too narrow a rectangle";
    // Drawn from the lower right to the upper left, which must still give the box at (100, 150),
    // 200 wide and 50 high.
    drag(surface, {at({300, 200}), at({100, 150})});
    window.type("pdf-answer", "春夏秋冬 spring and summer, autumn and winter");
    window.click("Apply");
    window.click("Export PDF");
    waitUntil([&] { return !desk.host.savedPaths.empty() && window.shows("pdf-page-surface"); });

    const QString path = desk.host.savedPaths.front();
    EXPECT_TRUE(path.endsWith("/Worksheet-Talvine.pdf"));
    EXPECT_EQ(run_tool({"qpdf", "--show-npages", path.toStdString()}), "3\n");
    for (int index = 0; index < sizes.size(); ++index) {
        const std::string number = std::to_string(index + 1);
        // At 72 dots per inch one pixel is one PDF point, so the image can be compared directly
        // with the source sizes and the box.
        const QImage page = QImage::fromData(QByteArray::fromStdString(run_tool(
            {"pdftoppm", "-png", "-r", "72", "-f", number, "-l", number, path.toStdString()})));
        EXPECT_EQ(page.size(), sizes[index]);
        const QRect ink = blueInk(page);
        // The box is widened by one pixel on each side for soft edges. The minimum width makes
        // sure that a real line was written, and the other two pages must stay free of ink.
        EXPECT_TRUE(index == 1 ? QRect(99, 149, 202, 52).contains(ink) && ink.width() > 100
                               : ink.isNull());
    }

    window.press(Qt::Key_Escape);
    EXPECT_TRUE(window.shows("Close this PDF?"));
    window.click("Cancel");
    EXPECT_FALSE(closed.isReady());
    // The first click brings the question back, and the second confirms it.
    window.click("Close");
    window.click("Close");
    EXPECT_TRUE(closed.isReady());
}

/// A document of six small pages without the engine; all but the second have one line.
class PdfSessionTest : public testing::Test {
protected:
    // The callbacks hold a pointer to the fixture, so whatever uses these inputs must not outlive
    // it. The font loader is the real one, called without an uploaded font.
    PdfWorkbenchInputs inputs(std::optional<QString> font = std::nullopt) {
        return {.mode = PdfImportMode::Layout,
                .fetchPage = std::bind_front(&PdfSessionTest::fetch, this),
                .loadFont = std::bind_front(loadPdfHandwritingFont, std::nullopt, font),
                .saveExport = std::bind_front(&PdfSessionTest::save, this)};
    }

    Task<Outcome<PdfSourcePage>> fetch(int index) {
        // Recorded before the refusal, so failed attempts count as well.
        fetched.push_back(index);
        if (refusal) co_return fail(*refusal);
        PdfSourcePage page{index, 6, {100, 100}, {50, 50}, pngOf(RgbaImage(50, 50, kOpaqueWhite))};
        // The line spans the page's width from y 30 to 70, so a click in the middle of the page
        // hits it. The second page gets none, which is what makes the export ask for a review.
        if (index != 1) page.boxes = {{{0, 30, 100, 40}, "line"}};
        co_return page;
    }

    Task<Outcome<bool>> save(QByteArray) {
        ++saves;
        co_return true;
    }

    void open(PdfWorkbenchInputs with) {
        (new PdfWorkbench(std::move(with)))->open(&window);
        // Waits for the loading text to go, not for a page to come, so it also returns when the
        // first fetch is refused.
        waitUntil([&] { return !window.shows("Loading PDF page 1…"); });
        settle();
    }

    TestDesk desk;
    TestWindow window{new QWidget};
    std::vector<int> fetched;
    std::optional<Failure> refusal;
    int saves = 0;
};

TEST_F(PdfSessionTest, TheCacheKeepsTheFourPagesUsedLast) {
    PdfSession session(inputs(), [] {});
    // Reading 0 again makes 1 the page unused for longest, so 4 pushes out 1 and the last read has
    // to fetch it once more. If pages left in the order of their arrival, 4 would push out 0
    // instead and the next read of 0 would fetch it again.
    for (const int index : {0, 1, 2, 3, 0, 4, 0, 2, 1}) {
        must(session.readPage(index));
    }
    EXPECT_EQ(fetched, (std::vector{0, 1, 2, 3, 4, 1}));
}

TEST_F(PdfSessionTest, PagesWithoutLinesAskForReviewAndAnUnchangedDocumentClosesAtOnce) {
    open(inputs());
    window.click("pdf-page-surface");
    EXPECT_TRUE(window.shows("Remove"));
    // Applying the line as it stands must not count as a change, or the Close at the end would ask
    // first.
    window.click("Apply");

    for (const char* answer : {"Cancel", "Export PDF"}) {
        // In the second round this shows that cancelling the review in the first one saved
        // nothing.
        EXPECT_EQ(saves, 0);
        window.click("Export PDF");
        waitUntil([&] { return window.shows("Review before exporting"); });
        EXPECT_TRUE(window.visibleText().contains("1 page(s) contain scans"));
        window.click(answer);
        waitUntil([&] { return window.shows("pdf-page-surface"); });
    }
    EXPECT_EQ(saves, 1);
    window.click("Close");
    EXPECT_FALSE(window.shows("pdf-workbench"));
}

TEST_F(PdfSessionTest, ClosingDuringAnExportSavesNothing) {
    open(inputs());
    // Looking a button up runs the event loop, which would let the export get ahead.
    auto* close = window.get<QAbstractButton>("Close");
    window.get<QAbstractButton>("Export PDF")->click();
    close->click();
    // Leaves a wrongly continuing export time to fetch or save something before the checks.
    runFor(std::chrono::milliseconds(100));
    EXPECT_EQ(fetched, std::vector{0});
    EXPECT_EQ(saves, 0);
}

TEST_F(PdfSessionTest, FailuresAreExplainedAndCanBeRetried) {
    using enum Failure::Kind;
    // The code picks the message for Api failures alone: page_limit in a Format failure gives the
    // general text with the failure's own message. A 404 is reported as missing support for page
    // import.
    const std::pair<Failure, const char*> cases[] = {
        {{Api, "x", "encrypted_pdf"}, "password protected"},
        {{Api, "x", "page_limit"}, "Split it into smaller PDFs"},
        {{Api, "x", "invalid_document"}, "could not be read"},
        {{.kind = Api, .statusCode = 404}, "does not support PDF page import"},
        {{Format, "Invalid PDF page", "page_limit"}, "PDF processing failed. Invalid PDF page"},
    };
    // A refusal is set before opening so that the Retry button is there for the first case.
    refusal = Failure();
    open(inputs());
    for (const auto& [failure, text] : cases) {
        refusal = failure;
        window.click("Retry");
        EXPECT_TRUE(window.visibleText().contains(text)) << text;
    }
    refusal.reset();
    window.click("Retry");
    EXPECT_TRUE(window.shows("1 / 6"));
}

TEST_F(PdfSessionTest, AFontOptionCannotLeaveTheFontAssets) {
    // The option climbs out of its folder and comes down again into font_assets, and must be
    // refused all the same.
    open(inputs("../font_assets/晴川手书.ttf"));
    EXPECT_TRUE(window.visibleText().contains("The selected font could not be loaded"));
}

QRect writtenBounds(const PdfHandwritingFont& font, const PdfWritingBox& box) {
    QImage page(400, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    paintPdfWriting(painter, {box}, font, Qt::blue);
    painter.end();
    return blueInk(page);
}

TEST_F(PdfSessionTest, TextIsKernedAndTakesWhatItsFontLacksFromOthers) {
    const Upload caveat("caveat.ttf", toQByteArray(fonts::data::caveat()));
    const PdfHandwritingFont font = must(loadPdfHandwritingFont(caveat, {}));
    const auto inkOf = [&](const QString& text) {
        return writtenBounds(font, {{0, 0, 400, 60}, text});
    };
    // Both texts hold four of each letter, but the first has an A next to a V throughout and the
    // second just once, so kerning narrows the first more.
    EXPECT_LT(inkOf("AVAVAVAV").width(), inkOf("AAAAVVVV").width());
    EXPECT_NEAR(inkOf("国 A 国").width(), 170, 30);
    EXPECT_NE(inkOf("⟨"), inkOf("∘")) << "both are the missing-glyph box";
}

TEST_F(PdfSessionTest, TextIsShrunkToFitButNeverEnlarged) {
    const PdfHandwritingFont font = must(loadPdfHandwritingFont({}, {}));
    const auto inkOf = [&](const PdfWritingBox& box) { return writtenBounds(font, box); };
    const QRectF rect(20, 20, 200, 120);
    // With the flag set, a single character keeps a size of about 32 pixels at the top left. With
    // it unset, the character grows with the box.
    EXPECT_TRUE(QRect(20, 20, 34, 34).contains(inkOf({rect, "国", true})));
    EXPECT_GT(inkOf({rect, "国", false}).height(), 50);
    // About 6 characters of 32 pixels fit into the width of 200, so 15 of them take 3 lines.
    EXPECT_NEAR(inkOf({rect, QString(15, u'国'), true}).height(), 3 * 32, 16) << "wrapped";
    const QRect shrunk = inkOf({rect, QString(15, u'国'), false});
    // On one line each of the 15 characters has 200 / 15, about 13 pixels. The line is centred in
    // the box, whose middle is at 20 + 120 / 2 = 80.
    EXPECT_LE(shrunk.height(), 14);
    EXPECT_NEAR(shrunk.center().y(), 80, 4);
}

TEST(PdfPageExport, RefusesThePageThatExceedsItsLimit) {
    PdfPageExport document(1000);
    EXPECT_EQ(messageOf(document.add({10, 10}, RgbaImage(8, 8))), "ok");
    // The same page passed a moment ago, so it is the sum of the pages that meets the limit.
    EXPECT_EQ(finish(document.add({10, 10}, RgbaImage(8, 8))).error().code, "pdf_export_limit");
}

// Lays the changes over a valid reply, so each case differs from it just in the fields it names.
// The reply is read as the answer to a request for page 2.
Outcome<PdfSourcePage> readReply(std::string_view changes) {
    json::Ordered reply = must(parseJson(R"({"width": 4000, "height": 3000, "pageWidthPt": 5,
        "pageHeightPt": 5, "pageIndex": 2, "pageCount": 3, "lines": [], "backgroundPng": "AAAA",
        "warnings": []})"));
    reply.update(must(parseJson(changes)));
    return PdfSourcePage::fromJson(reply, 2);
}

TEST(PdfSourcePage, RefusesMalformedRepliesAndCutsLinesToThePage) {
    // The width is one pixel too large, the index is not the page asked for, a count of 2 leaves
    // no page with index 2, and 3.0 is not an integer.
    for (const char* changes : {R"({"width": 4001})", R"({"pageIndex": 1})", R"({"pageCount": 2})",
                                R"({"pageCount": 3.0})", R"({"pageWidthPt": 0})"}) {
        EXPECT_EQ(messageOf(readReply(changes)), "Invalid PDF page") << changes;
    }
    EXPECT_EQ(messageOf(readReply(R"({"lines": [{"x": 1, "y": null}]})")),
              "Invalid PDF coordinate");
    EXPECT_FALSE(readReply(R"({"backgroundPng": "A*AA"})"));

    // Positions are in pixels of the 4000 wide image. The first line runs from -20 to 30 and is
    // cut to 0 to 30, with the spaces in its text kept; the second starts right at the edge and
    // has nothing left. A negative width is dropped, not turned round, and so is blank text.
    const PdfSourcePage page = must(readReply(R"({"lines": [
        {"x": -20, "y": 0, "width": 50, "height": 9, "text": " 7 "},
        {"x": 4000, "y": 0, "width": 50, "height": 9, "text": "outside"},
        {"x": 90, "y": 0, "width": -50, "height": 9, "text": "backwards"},
        {"x": 0, "y": 0, "width": 50, "height": 9, "text": "  "}]})"));
    EXPECT_EQ(page.boxes, (PdfWritingBoxes{{{0, 0, 30, 9}, " 7 "}}));
}

TEST(PdfImportChoice, WarnsOnlyOfAnEngineElsewhere) {
    TestWindow window(new QWidget);
    // The last host merely begins with localhost and is another machine, so comparing the start of
    // the name would not be enough.
    for (const auto& [address, warns] :
         {std::pair("http://127.0.0.1:5006", false), std::pair("http://[::1]:80", false),
          std::pair("local://engine", false), std::pair("http://localhost.example.org", true)}) {
        auto choice = choosePdfImport(&window, address);
        settle();
        // The address itself serves as the sign of the warning, as it appears in the dialog just
        // when the warning does.
        EXPECT_EQ(window.visibleText().contains(address), warns) << address;
        window.click("Rewrite in the original layout");
        EXPECT_EQ(finish(std::move(choice)), PdfImportMode::Layout);
    }
}

}  // namespace
}  // namespace talvine::desk
