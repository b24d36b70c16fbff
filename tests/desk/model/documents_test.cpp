/*
 * Tests the work around a document: reading a detected paper layout, importing text and presets,
 * picking files and saving. A fake engine supplies the replies, and the fixture's workspace holds
 * the state that the checks read. Several tests start a task, change the workspace and only then
 * finish the task, to show that a late result does not overwrite newer input.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "desk/model/json_literal.hpp"
#include "desk/models/detected_paper_layout.hpp"
#include "desk/services/file_exchange.hpp"
#include "desk/services/workspace_documents.hpp"
#include "support/desk/test_desk.hpp"

namespace talvine::desk {
namespace {

using namespace test;

// The extra text goes in before the closing brace, so it has to start with a comma. Repeating a
// key that is already there replaces its value, because the later one counts.
std::string analysis(std::string_view more = "") {
    return fmt::format(R"({{"lineSpacing":80,"marginTop":200,"marginBottom":150,"marginLeft":120,
                            "marginRight":90{}}})",
                       more);
}

Outcome<DetectedPaperLayout> layoutOf(std::string_view more) {
    return DetectedPaperLayout::fromJson(jsonOf(analysis(more)));
}

struct Documents : testing::Test, TestDesk {
    // Made anew for each call. The temporary is gone before a waiting import or detection ends, so
    // whatever must last belongs in the workspace.
    WorkspaceDocuments documents() const { return WorkspaceDocuments(*workspace); }
    QString value(const QString& key) const { return workspace->settings().values.value(key); }

    // Records the warning codes and then gives the chosen consent from the background, so the
    // import really has to wait for it.
    Task<Outcome<>> importText(bool confirms) {
        return documents().importText(Upload("a.docx", "x"), [this, confirms](QStringList codes) {
            warnings = codes;
            return inBackground([confirms] { return confirms; });
        });
    }

    QStringList warnings;
    const Upload photo{"paper.png", "photo"};
};

TEST(DetectedPaperLayout, ReadsRoundsAndChecksTheReply) {
    // The top is marginTop less one line spacing: 200 - 80 = 120. A marginTop of 60 is smaller
    // than the spacing and stays 60, and an explicit layoutTopMargin is used directly, with 80.5
    // rounded up to 81.
    EXPECT_TRUE(must(layoutOf("")) == (DetectedPaperLayout{120, 90, 120, 150, 80}));
    EXPECT_EQ(must(layoutOf(R"(,"marginTop":60)")).top, 60);
    EXPECT_EQ(must(layoutOf(R"(,"layoutTopMargin":80.5)")).top, 81);
    // Rounding does not rescue a value: 0.6 and 100000.4 are refused. A null margin is refused
    // even beside its layout variant, and a width needs a height. The last two sizes leave no room
    // to write: 210 is just 120 + 90, and 350 is just 200 + 150.
    const std::pair<const char*, const char*> refused[] = {
        {R"(,"lineSpacing":0.6)", "Invalid paper identification"},
        {R"(,"marginLeft":100000.4)", "Invalid paper identification"},
        {R"(,"marginBottom":null,"layoutBottomMargin":1)", "Invalid paper identification"},
        {R"(,"imageWidth":2000)", "Invalid paper dimensions"},
        {R"(,"imageWidth":210,"imageHeight":3000)", "Invalid paper dimensions"},
        {R"(,"imageWidth":2000,"imageHeight":350)", "Invalid paper dimensions"},
    };
    for (const auto& [more, message] : refused) {
        EXPECT_EQ(messageOf(layoutOf(more)), message) << more;
    }
}

TEST(DetectedPaperLayout, ShrinksOnlyAFontThatDoesNotFitAndScales) {
    const DetectedPaperLayout layout{101, 0, 10, 10, 80, QSize(2000, 3000)};
    // A font as large as the spacing of 80 does not fit and becomes 58, while 79.9 fits and is
    // left out of the settings, so the user's own size stays.
    EXPECT_EQ(layout.settings("80").find("font_size"), "58");
    EXPECT_FALSE(layout.settings("79.9").contains("font_size"));
    // Halving 101 gives 50.5, which rounds up to 51.
    EXPECT_TRUE(layout.scaledTo(1000, 1500) ==
                (DetectedPaperLayout{51, 0, 5, 5, 40, QSize(1000, 1500)}));
}

TEST_F(Documents, AnImportWithWarningsNeedsConsent) {
    engine->answer("textfileprocess",
                   R"json({"text":"![](data:image/png;base64,QQ==)","warnings":["lost"]})json");
    // Declining is not an error: the import succeeds and leaves the text as it was.
    must(importText(false));
    EXPECT_EQ(warnings, QStringList{"lost"});
    EXPECT_EQ(workspace->text(), "");

    must(importText(true));
    // The inline image data is moved into the workspace's images under the id 1, and the text
    // keeps only a reference.
    EXPECT_TRUE(workspace->text().contains("![插图 1"));
    EXPECT_TRUE(workspace->images().find("1"));
}

TEST_F(Documents, TypingDuringAnImportKeepsTheTypedText) {
    engine->answer("textfileprocess", R"({"text":"imported"})");
    auto importing = importText(true);
    type("typed");
    must(std::move(importing));
    EXPECT_EQ(workspace->text(), "typed");
}

TEST_F(Documents, ADetectionAppliesItsLayoutAndStraightenedPaper) {
    // The reply always claims 300 by 400, whatever the width of the picture it carries.
    const auto corrected = [&](int width) {
        engine->answer("imagefileprocess",
                       analysis(fmt::format(
                           R"(,"imageWidth":300,"imageHeight":400,"correctedBackground":"{}")",
                           blankPng(width, 400).toBase64().toStdString())));
        return documents().detectBackground();
    };
    ASSERT_TRUE(must(documents().setPaperBackground(photo)));
    // A picture one pixel wider than claimed would not match the measured margins, so the whole
    // reply is refused and the photo stays.
    EXPECT_EQ(messageOf(corrected(301)), "Invalid corrected background dimensions");
    EXPECT_EQ(workspace->background(), photo);

    EXPECT_TRUE(must(corrected(300)));
    EXPECT_EQ(workspace->background()->name(), "aligned-paper.png");
    EXPECT_TRUE(workspace->backgroundRuled());
    EXPECT_EQ(value("font_size"), "58");
    EXPECT_EQ(value("width"), "300");
}

TEST_F(Documents, AnOvertakenDetectionChangesNothing) {
    engine->answer("imagefileprocess", analysis());
    workspace->setBackground(photo);
    // An ink edit, the same photo set again and an equal copy of it all count as newer input, so
    // comparing names and bytes would not be enough here.
    const std::function<void()> interruptions[] = {
        [&] { workspace->editInk({.color = 0xFF123456}); },
        [&] { must(documents().setPaperBackground(photo)); },
        [&] { workspace->setBackground(Upload(photo.name(), photo.bytes())); },
    };
    for (const auto& interrupt : interruptions) {
        auto detection = documents().detectBackground();
        interrupt();
        // Being overtaken is reported as false, not as an error, and the line spacing keeps its
        // earlier value.
        EXPECT_FALSE(must(std::move(detection)));
        EXPECT_EQ(value("line_spacing"), "200");
    }
}

TEST_F(Documents, AHandChosenAreaShrinksTheFontAndBelongsToItsPhoto) {
    // Refused because the photo is not the current background yet.
    EXPECT_FALSE(documents().applyPaperArea(photo, {{"line_spacing", "20"}}));
    workspace->setBackground(photo);
    EXPECT_TRUE(documents().applyPaperArea(photo, {{"line_spacing", "20"}}));
    EXPECT_EQ(value("font_size"), "14");

    // Setting an equal photo keeps the ruled mark. Another name clears it, even with the same
    // bytes.
    workspace->setBackground(photo);
    EXPECT_TRUE(workspace->backgroundRuled());
    workspace->setBackground(Upload("other.png", "photo"));
    EXPECT_FALSE(workspace->backgroundRuled());
}

TEST_F(Documents, APresetFileCannotChooseAnUnknownFont) {
    EXPECT_EQ(messageOf(documents().importPreset({"p.json", "[]"})), "Expected a settings object");
    must(documents().importPreset({"p.json", R"({"font_option":"../x.ttf","width":900})"}));
    // The unknown font is replaced by a known one, but the rest of the preset still applies: the
    // number 900 comes back as the text "900".
    EXPECT_EQ(workspace->settings().fontOption, "first.ttf");
    EXPECT_TRUE(documents().exportPreset().contains(R"("width":"900")"));
}

TEST_F(Documents, APresetFileMayStartWithAByteOrderMark) {
    EXPECT_EQ(messageOf(documents().importPreset({"p.json", "\uFEFF{}"})), "ok");
}

TEST_F(Documents, ThePickerChecksTypeAndContent) {
    // With no file offered, the result is empty and not an error.
    EXPECT_EQ(must(pickDocument()), std::nullopt);
    // The extension is matched without regard to case and needs its dot, so a file called just txt
    // is unsupported. An empty file has a valid type but counts as unreadable.
    const std::array<const char*, 3> cases[] = {
        {"Scan.PDF", "x", "ok"},
        {"sheet.xlsx", "x", "document_type_unsupported"},
        {"txt", "x", "document_type_unsupported"},
        {"empty.txt", "", "document_unreadable"},
    };
    for (const auto& [name, content, message] : cases) {
        offerFile(name, content);
        EXPECT_EQ(messageOf(pickDocument()), message) << name;
    }
}

TEST_F(Documents, ASaveThatCannotBeWrittenIsAFailure) {
    EXPECT_TRUE(must(saveBytes("%PDF", "pdf")));
    EXPECT_EQ(slurp(directory / "Talvine.pdf"), "%PDF");
    // The directory does not exist, so the write has to fail.
    host.saveDirectory += "/missing";
    EXPECT_FALSE(finish(saveBytes("%PDF", "pdf")));
}

}  // namespace
}  // namespace talvine::desk
