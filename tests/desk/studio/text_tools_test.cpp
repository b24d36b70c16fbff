/*
 * Tests text preparation, letter formatting and the text preview in a whole workbench window. Each
 * test types a source, opens a tool and then checks either the workspace's text or the widgets the
 * preview built. The fixture adds a helper that prepares with a given table format and a count of
 * the formula widgets that exist at that moment.
 */
#include <QScrollBar>
#include <QTextBrowser>

#include "desk/kit/kit.hpp"
#include "desk/workbench/workbench_fixture.hpp"

namespace talvine::test {
namespace {

class TextTools : public WorkbenchFixture<> {
protected:
    void prepareAs(const QString& format) {
        useEditingTool(window, "prepare-text");
        window.click("prepare-table-format");
        window.click(format);
        run("Apply");
    }

    qsizetype typesetFormulas() const {
        return window.findChildren<QWidget*>("typeset-formula").size();
    }
};

TEST_F(TextTools, AnotherTableFormatPreparesTheSourceAgain) {
    type("| a | b |\n|---|---|\n| 1 | 2 |");
    prepareAs("List");
    EXPECT_FALSE(workspace->text().contains('|'));
    // The list text has no bars left, so "1 | 2" can only appear if the tool goes back to the
    // source typed at first.
    prepareAs("Pipe separated");
    EXPECT_TRUE(workspace->text().contains("1 | 2")) << workspace->text().toStdString();
}

TEST_F(TextTools, CancellingKeepsPackageChangesAndPreparesNothing) {
    type("**bold**");
    useEditingTool(window, "prepare-text");
    const QString before = window.visibleText();
    window.click("Manage TeX packages");
    window.click("tex-enable-talvine.boxed");
    window.press(Qt::Key_Escape);
    // The package switched off loses its chip, and so one line of visible text. Escape closes only
    // the manager; the preparation dialog is still there to be cancelled.
    EXPECT_EQ(window.visibleText().count('\n'), before.count('\n') - 1) << "one chip less";
    run("Cancel");
    EXPECT_EQ(workspace->text(), "**bold**");
    EXPECT_EQ(workspace->activeTexPackages().size(), 9u);
}

TEST_F(TextTools, StoppingAPreparationKeepsTheText) {
    type("**bold**");
    // No event is handled before the button is pressed, so the result cannot have arrived.
    auto* stop = window.findChild<QAbstractButton*>("stop-text-preparation");
    auto running = state().editor().preparation().run(prepare::TableMode::List, true, {});
    EXPECT_TRUE(stop->isVisible());
    stop->click();
    // The stopped run must still come to its end before the text is checked, or a late result
    // could go unnoticed.
    finish(std::move(running));
    EXPECT_EQ(workspace->text(), "**bold**");
    EXPECT_FALSE(stop->isVisible());
}

TEST_F(TextTools, ALetterKeepsATwoLineSignature) {
    type("老师：\n您好。\n>>>学生\n>>>小明\n2024年5月1日");
    useEditingTool(window, "Letter formatting");
    window.click("Apply");
    // The body line is indented by two full-width spaces, both signature lines stay apart, and the
    // date gets the same >>> mark.
    EXPECT_EQ(workspace->text(), "老师：\n　　您好。\n>>>学生\n>>>小明\n>>>2024年5月1日");
}

TEST_F(TextTools, ThePreviewTypesetsFormulasAndShowsTheSourceOfBrokenOnes) {
    type(R"(Bare \boxed{x}, $\frac{1}{2}$, $\frac{1}$ and `$code$`.)");
    useEditingTool(window, "Text & formula preview");
    // The bare \boxed and the complete fraction count; the fraction with one argument is shown as
    // source, and the code span is left alone.
    EXPECT_EQ(typesetFormulas(), 2);
    EXPECT_TRUE(window.shows(R"($\frac{1}$)"));
}

TEST_F(TextTools, ThePreviewReachesTheLastOfManyFormulas) {
    type(QString("$x^2$ and ").repeated(100));
    useEditingTool(window, "Text & formula preview");
    EXPECT_LT(typesetFormulas(), 100);
    QScrollBar* bar = window.get<QScrollArea>("text-preview-list")->verticalScrollBar();
    for (int page = 0; page < 4; ++page) {
        // Formulas are built as they come near, and the maximum can grow with them, so one jump to
        // the end may not reach the last.
        bar->setValue(bar->maximum());
        settle();
    }
    EXPECT_EQ(typesetFormulas(), 100);
}

TEST_F(TextTools, ThePreviewShowsEmbeddedPicturesWithinItsBudget) {
    const auto embedded = [](const QString& name, const QByteArray& file) {
        return QString("![][%1]\n\n[%1]: <data:image/png;base64,%2>\n\n")
            .arg(name, file.toBase64());
    };
    type(embedded("tall", blankPng(100, 900)) + embedded("huge", blankPng(4000, 4000)) +
         embedded("svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="300"/>)"));
    useEditingTool(window, "Text & formula preview");
    const QSizeF size = window.get<QTextBrowser>("text-preview-markdown")->document()->size();
    // The first picture, 900 high, is shrunk to 400, and the rest is text spacing. The 4000 by
    // 4000 picture and the SVG labelled as PNG must add nothing: the SVG alone would bring 300
    // more.
    EXPECT_NEAR(size.height(), 450, 50) << "only the first, shrunk to 400";
}

TEST_F(TextTools, ThePreviewLoadsNoFilesAndOpensOnlyWebLinks) {
    offerFile("tall.png", blankPng(100, 900));
    type(QString("![a](%1) ![b](file://%1)").arg(host.filesToOpen.front()));
    useEditingTool(window, "Text & formula preview");
    auto* prose = window.get<QTextBrowser>("text-preview-markdown");
    // The file is 900 high, so a page under 100 shows that neither the bare path nor the file
    // address was loaded.
    EXPECT_LT(prose->document()->size().height(), 100);

    for (const char* address : {"file:///etc/passwd", "mailto:a@b.c", "https://example.org/"}) {
        emit prose->anchorClicked(QUrl(address));
    }
    EXPECT_EQ(host.openedUrls, QList{QUrl("https://example.org/")});
}

}  // namespace
}  // namespace talvine::test
