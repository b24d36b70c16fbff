/*
 * Works the text editor through the window as a user would and compares three forms of the text:
 * what the field shows, what the workspace stores and what is sent for a preview. They differ on
 * purpose, since the field can hold invisible markers and show kept slashes as code. The fake
 * engine answers imports with canned replies, or runs the real document import where the meaning
 * of the text matters. Actions finish later than the click that starts them, so tests wait for the
 * window to be idle before they look.
 */
#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>

#include "base/utf.hpp"
#include "core/document/import.hpp"
#include "core/text/parse.hpp"
#include "desk/workbench/editor/typing_hint.hpp"
#include "desk/workbench/workbench_fixture.hpp"
#include "support/desk/workbench/word_document.hpp"
#include "support/results.hpp"

namespace talvine::test {
namespace {

using namespace desk;

constexpr ResourceLimits kImportLimits{.max_pixels = 16'000'000,
                                       .max_text_chars = 100'000,
                                       .max_pages = 20,
                                       .max_file_bytes = 16 << 20,
                                       .max_archive_bytes = 64 << 20};

QByteArray pdfDocument(const QStringList& lines) {
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    QPdfWriter writer(&file);
    // At 72 dots per inch one unit is one point, so the page measures 500 by 300 and the lines of
    // text stand at heights 40 and 70.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSize(500, 300), QString(), QPageSize::ExactMatch));
    QPainter painter(&writer);
    painter.setFont(QFont("Noto Serif CJK SC", 14));
    for (int line = 0; line < lines.size(); ++line) {
        painter.drawText(20, 40 + 30 * line, lines[line]);
    }
    // Ending the painter completes the PDF; the buffer read earlier would be an unfinished file.
    painter.end();
    return file.data();
}

/// What the page writes of a text: its characters, and "<fraction>" or "<math>" for the rest.
QString written(const QString& text) {
    std::string result;
    for (const text::TextItem& item : text::parse_with_literals(text.toStdString())) {
        if (item.is<text::Char, text::Newline>()) {
            // A line break carries no character of its own, so it is written as one here.
            append_utf8(result, item.character().value_or(U'\n'));
        } else {
            result += item.is<text::Fraction>() ? "<fraction>" : "<math>";
        }
    }
    return QString::fromStdString(result);
}

class Editor : public WorkbenchFixture<> {
protected:
    /// Reads the sent document as the engine does.
    void importAsTheEngineDoes() {
        engine->on("textfileprocess", [](const HttpRequest& request) -> Outcome<HttpResponse> {
            const Upload file = request.form->uploads.find("file").value();
            const QByteArray& bytes = file.bytes();
            // The file name goes along with the bytes, as both are needed by the import. The view
            // borrows the upload's bytes, which live until the handler returns.
            const auto imported = document::import_text(
                file.name().toStdString(), as_bytes(std::string_view(bytes.data(), bytes.size())),
                kImportLimits);
            const QJsonObject reply{{"text", QString::fromStdString(must(imported).text)},
                                    {"warnings", QJsonArray()}};
            return jsonReply(QJsonDocument(reply).toJson().toStdString());
        });
    }

    void prepareText() {
        useEditingTool(window, "prepare-text");
        run("Apply");
    }

    void insertPicture() {
        offerFile("picture.png", blankPng(40, 30));
        useEditingTool(window, "insert-image");
        applyInIllustrationDialog("illustration-apply");
    }

    void typeAtTheEnd(const QString& text) {
        field().setFocus();
        window.press(Qt::Key_End, Qt::ControlModifier);
        // Sends one key press for each UTF-16 unit, so the text goes through the editor's typing
        // path and not through paste or import.
        for (const QChar character : text) {
            QKeyEvent stroke(QEvent::KeyPress, Qt::Key_unknown, {}, character);
            QCoreApplication::sendEvent(&field(), &stroke);
        }
    }

    void applyInIllustrationDialog(const QString& button) {
        // The button can be visible before it may be used, and a click on it would then be lost.
        waitUntil([&] { return window.shows(button) && enabled(button); });
        run(button);
    }
};

TEST(TypingHint, KnowsWhenTheCaretStandsInARatio) {
    // The bar marks the caret. An unfinished ratio counts, but a caret before it, text typed after
    // it, a letter directly in front or a second slash does not. In the last row the caret is at
    // unit 101 (2 for the emoji, 96 spaces, 3 for the ratio), so a look back of 100 units would
    // begin in the middle of the emoji.
    const std::pair<QString, bool> cases[] = {
        {"3/|4", true},       {"x / y|, then", true}, {"=a/|", true},
        {"比　3/4|　", true}, {"是3/4|", false},      {"see |3/4", false},
        {"3/4 and|", false},  {"a/b|/c", false},      {"😀" + QString(96, ' ') + "3/4|", true},
    };
    for (auto [text, expected] : cases) {
        // Found before the bar is removed; nothing in front of it changes, so the position stays
        // right.
        const auto caret = static_cast<int>(text.indexOf('|'));
        EXPECT_EQ(editingRatio(text.remove('|'), caret), expected) << text.toStdString();
    }
}

TEST_F(Editor, KeepsTypedAndPastedTextExactlyAndCountsItsCharacters) {
    EXPECT_TRUE(window.shows("open-beginner-guide"));
    // The no-break space must survive, although Qt's own plain text turns it into a normal one.
    write("😀\u00A0b\n\n");
    paste("c\r\nd 1/2");
    EXPECT_EQ(workspace->text(), "😀\u00A0b\n\nc\nd 1/2");
    // The emoji counts as one character and each of the three line breaks as one: 3 + 2 + 1 + 1 +
    // 5 = 12. The pasted CR LF has become a single break.
    EXPECT_TRUE(window.shows("12 characters"));
    EXPECT_TRUE(window.shows(ratioHint().str()));
    EXPECT_FALSE(window.shows("open-beginner-guide"));
    for (QTextBlock line = field().document()->begin(); line.isValid(); line = line.next()) {
        EXPECT_EQ(line.blockFormat().lineHeight(), 28) << line.blockNumber();
    }
}

TEST_F(Editor, ItsContextMenuOpensAtThePointer) {
    QWidget* sheet = field().viewport();
    const QPoint pointer = sheet->mapToGlobal(QPoint(30, 30));
    QContextMenuEvent request(QContextMenuEvent::Mouse, {30, 30}, pointer);
    QCoreApplication::sendEvent(sheet, &request);
    settle();
    // The first entry must lie at most a few pixels right of and below the pointer, which leaves
    // room for the menu's border.
    const QPoint inset = window.get("Cut")->mapToGlobal(QPoint()) - pointer;
    EXPECT_TRUE(QRect(0, 0, 12, 12).contains(inset)) << inset.x() << ", " << inset.y();
}

TEST_F(Editor, APageBreakReplacesTheSelectionAndUndoesInOneStep) {
    write("one two");
    // Selects just the space between the words. Replacing it takes a removal and an insertion, yet
    // one undo must bring it back.
    select(3, 4);
    useEditingTool(window, "Insert page break");
    EXPECT_EQ(workspace->text(), "one\n---\ntwo");
    EXPECT_TRUE(field().hasFocus());
    window.click("Undo");
    EXPECT_EQ(workspace->text(), "one two");
    window.click("Redo");
    EXPECT_EQ(workspace->text(), "one\n---\ntwo");
}

TEST_F(Editor, APreparationUndoesAndRedoesAsAWholeAndTypingOnItsOwn) {
    const QString source = "# Title\n\n**bold** and `a/b`";
    paste(source);
    prepareText();
    const QString prepared = workspace->text();
    const QString shown = field().text();
    ASSERT_NE(prepared, source);
    ASSERT_NE(shown, prepared) << "the code is protected by invisible markers";

    pressUndo();
    EXPECT_EQ(workspace->text(), source);
    window.click("Redo");
    EXPECT_EQ(workspace->text(), prepared);

    window.press(Qt::Key_X);
    EXPECT_EQ(workspace->text(), prepared + "x");
    pressUndo();
    // Compares the shown text, markers included: undoing the typed letter must not take the
    // preparation's protection with it.
    EXPECT_EQ(field().text(), shown);
}

TEST_F(Editor, UndoGoesOnFromBeforeAnUndonePreparation) {
    write("**bold**");
    prepareText();
    // The first undo takes back the preparation. The second must reach the typing from before it,
    // rather than stop or return to the prepared text.
    pressUndo();
    pressUndo();
    EXPECT_EQ(workspace->text(), "");
}

TEST_F(Editor, TheSelectionIsMappedIntoTheSource) {
    paste("`code` tail");
    prepareText();
    // The code before the word is shown with markers, so its position in the field is not its
    // position in the source. An empty selection maps to nothing.
    const auto tail = static_cast<int>(field().text().indexOf("tail"));
    select(tail, tail + 4);
    const SourceRange range = state().editor().sourceSelection().value();
    EXPECT_EQ(workspace->text().mid(range.start, range.end - range.start), "tail");
    select(tail, tail);
    EXPECT_FALSE(state().editor().sourceSelection());
}

TEST_F(Editor, APastedImageBecomesAMarkerAndUndoesInOneStep) {
    write("see ");
    paste("![](data:image/png;base64," + blankPng(4, 4).toBase64() + ")");
    // The field gets a short marker in place of the long data address, and the picture itself is
    // stored under the marker's number.
    EXPECT_TRUE(field().text().contains("![插图 1"));
    EXPECT_TRUE(workspace->images().find("1"));
    pressUndo();
    EXPECT_EQ(workspace->text(), "see ");
}

TEST_F(Editor, OnePictureKeepsOneIdAndItsOccurrencesGoOneByOne) {
    write("top");
    insertPicture();
    // The same picture again gets a second marker but no second number.
    insertPicture();
    EXPECT_EQ(workspace->text(), "top\n![插图 1|50%]\n![插图 1|50%]\n");

    // The button's number is the marker's position in the text: "top" and a line break come to 4
    // characters. Removing that marker leaves its line break, and the picture stays stored because
    // the other marker still uses it.
    window.click("illustration-4");
    applyInIllustrationDialog("illustration-remove");
    EXPECT_EQ(workspace->text(), "top\n\n![插图 1|50%]\n");
    EXPECT_TRUE(workspace->images().find("1"));

    offerFile("broken.png", "not a picture");
    useEditingTool(window, "insert-image");
    waitUntilIdle();
    EXPECT_TRUE(window.snacks().value(0).startsWith("Cannot read this image"));
}

TEST_F(Editor, TakesNoInputWhileAnActionRuns) {
    write("kept");
    // The request is held open, so the action is still running while the test types and undoes;
    // both must be ignored.
    engine->hold("textfileprocess");
    offerFile("notes.txt", "x");
    window.click("import-text");
    write("lost");
    pressUndo();
    EXPECT_EQ(workspace->text(), "kept");
    EXPECT_FALSE(enabled("generate-preview"));

    engine->release("textfileprocess");
    waitUntilIdle();
    // No answer was set up for the request, so the action ends in an error and the editor is
    // usable again with its text intact.
    EXPECT_EQ(window.snacks(), QStringList{"Could not complete the action: no such route"});
}

TEST_F(Editor, ADocumentsSlashesAreWrittenAsSlashesAndTypedOnesAsFractions) {
    // The real import is needed here, because it decides which slashes are kept as written.
    importAsTheEngineDoes();
    const QStringList prose = {"主/从设备切换跳线，接口为 IDE/ATA。",
                               "Each port is an input/output line."};
    const std::pair<QString, QByteArray> documents[] = {
        {"notes.docx", wordDocument(prose)},
        {"notes.pdf", pdfDocument(prose)},
    };
    for (const auto& [name, bytes] : documents) {
        offerFile(name, bytes);
        window.click("import-text");
        // A PDF can also be used in other ways, so the window first asks what to do with it.
        if (name.endsWith(".pdf")) {
            waitFor("Extract plain text");
            window.click("Extract plain text");
        }
        waitUntilIdle();
        // The editor shows each kept slash as code, which is how it shows text kept as written.
        EXPECT_EQ(field().text().trimmed(),
                  "主`/`从设备切换跳线，接口为 IDE`/`ATA。\nEach port is an input`/`output line.")
            << name.toStdString();

        // Typed after the import, this slash must become a fraction, while those of the document
        // stay slashes in the same request.
        typeAtTheEnd(" 1/2");
        run("generate-preview");
        EXPECT_EQ(written(engine->lastForm().fields.value("text")).trimmed(),
                  prose.join('\n') + " <fraction>")
            << name.toStdString();
    }

    // The kept slashes are stored as such, and come back with the workspace.
    const QString shown = field().text();
    const QString source = workspace->text();
    relaunchIn(window);
    EXPECT_EQ(workspace->text(), source);
    EXPECT_EQ(field().text(), shown);
}

TEST_F(Editor, AnImportAsksBeforeItDropsAnything) {
    struct Case {
        const char* file;
        const char* reply;
        int status;
        QStringList clicks;
        const char* question;
        const char* textAfterwards;
    };
    const char* text = "Extract plain text";
    // Refused and cancelled imports must leave the field empty, so these three cases come first;
    // from "B" on, each accepted text replaces the one before. A warning about pictures alone has
    // its own question, while one mixed with an unknown warning gets the general one. The .doc
    // file is turned away by its name, in capitals too.
    const Case cases[] = {
        {"Report.DOC", "", 200, {"Close"}, "Save the .doc file as .docx before importing", ""},
        {"scan.pdf",
         R"({"message":"m","error_code":"no_document_text"})",
         400,
         {text, "Cancel"},
         "This PDF has no extractable text",
         ""},
        {"a.docx",
         R"({"text":"A","warnings":["unsupported_word_image","other"]})",
         200,
         {"Cancel"},
         "Some content could not be imported",
         ""},
        {"b.docx",
         R"({"text":"B","warnings":["unsupported_word_image"]})",
         200,
         {"Import available content"},
         "Some illustrations could not be imported",
         "B"},
        {"d.docx",
         R"({"text":"D","warnings":["unsupported_word_table"]})",
         200,
         {"Import available content"},
         "Some tables could not be drawn and are written row by row",
         "D"},
        {"c.pdf",
         R"({"text":"C","warnings":["pdf_partial_text"]})",
         200,
         {text, "Import available content"},
         "Write on the original pages",
         "C"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.file);
        engine->answer("textfileprocess", each.reply, each.status);
        offerFile(each.file, "bytes");
        window.click("import-text");
        for (const QString& choice : each.clicks) {
            // The question belongs to the last dialog, so it is awaited before the last click; for
            // an earlier click the test waits for the choice itself.
            waitFor(choice == each.clicks.back() ? each.question : choice);
            window.click(choice);
        }
        waitUntilIdle();
        EXPECT_EQ(field().text(), each.textAfterwards);
    }
    offerFile("no-extension", "bytes");
    run("import-text");
    EXPECT_EQ(window.snacks(), QStringList{"Choose a PDF, Word, TXT or RTF document"});
}

}  // namespace
}  // namespace talvine::test
