/*
 * Runs the desk workspace against the real engine. Each RealEngine test starts from a 600 by 500
 * page with a short mixed Chinese and Latin text, changes settings, uploads or fine edits on the
 * workspace, and then calls generate(), where an empty string means success. Results are read back
 * through run(), the workspace's current generation. The last test stands apart: it launches the
 * staged MCP server as a child process and exchanges one JSON-RPC message with it.
 */
#include <gtest/gtest.h>

#include <QProcess>

#include "core/export/png.hpp"
#include "desk/models/json_reading.hpp"
#include "desk/services/mcp_connection.hpp"
#include "desk/services/picture.hpp"
#include "desk/services/workspace_documents.hpp"
#include "platform/paths.hpp"
#include "support/desk/test_desk.hpp"
#include "support/paths.hpp"
#include "support/ruled_sheet.hpp"

namespace talvine::desk {
namespace {

using namespace test;

struct RealEngine : testing::Test, TestDesk {
    RealEngine() : TestDesk(Engine::Real) {
        // The page size check in AcceptsTheFormOfEveryValidRecord relies on exactly these two
        // values.
        workspace->settings().values.merge({{"width", "600"}, {"height", "500"}});
        type("你好 Hello 12");
    }

    const GenerationViewModel& run() const { return workspace->generation(); }

    /// The failure's message, or nothing but "" on success.
    QString generate(GenerateOptions options = {}) {
        // The task has to finish before run() is asked for its message. The "failed: " prefix
        // keeps a failure whose message is empty from looking like success.
        const bool finished = finish(workspace->generate(options));
        return finished ? QString() : "failed: " + run().message();
    }
};

TEST_F(RealEngine, AcceptsTheFormOfEveryValidRecord) {
    // The record with "fill" needs the R"x(...)x" form: its value ends in a parenthesis followed
    // by a quote, which would close a plain R"(...)" literal too early.
    const char* changes[] = {
        "{}",
        R"({"layoutStyle":"homework","math_writing_style":"loose","first_line_indent":true})",
        R"({"latin_font_option":"caveat","latin_font_scale":150,"digit_font":"latin"})",
        R"({"paper_pattern":"dots","monospaced":true,"enableEnglishSpacing":true})",
        R"({"transparent_background":true,"full_preview":true,"isUnderlined":false})",
        R"({"camera_make":"Acme \"1\"","camera_iso":"0400","strikethrough_probability":1})",
        R"x({"ink_thickness":-1.5,"ink_softness":0.3,"ink_opacity":0,"fill":"(9, 8, 7, 100)"})x",
        R"({"pngBlur":{"mode":"uniform","uniform":2}})",
        R"({"pngBlur":{"mode":"gradient"}})",
    };
    const Settings base = workspace->settings();
    for (const char* change : changes) {
        // Starting again from base keeps the fields of one record from carrying over into the
        // next.
        Settings& settings = workspace->settings() = base;
        settings.restore(must(parseJson(change)));
        // Merged after restore() so that these spellings replace whatever the record set. They
        // cover surrounding blanks, hexadecimal (0x50 is 80), an exponent (1e1 is 10), a negative
        // zero and an explicit plus sign.
        settings.values.merge({{"font_size", " 60 "},
                               {"line_spacing", "0x50"},
                               {"top_margin", "1e1"},
                               {"left_margin", "-0"},
                               {"perturb_theta_sigma", "+1e-7"}});
        ASSERT_EQ(generate(), "") << change;
        EXPECT_EQ(must(pictureSize(run().pages().value(0))), QSize(600, 500)) << change;
    }
}

TEST_F(RealEngine, ExportsWithUploadsAndFineEdits) {
    const std::string font = slurp(font_assets_dir() / "疾风行书.ttf");
    // The name holds Chinese characters, a space and double quotes, so generation also has to cope
    // with an awkward file name, not just with the font's bytes.
    workspace->setFontFile(Upload("我的 \"字体\".ttf", toQByteArray(font)));
    workspace->setBackground(Upload("paper.png", blankPng(700, 600)));
    ASSERT_TRUE(finish(workspace->enterFineEdit())) << qPrintable(run().message());
    const FinePagePtr page = run().currentInkPage()->fine;
    ASSERT_TRUE(page && !page->glyphs.empty());
    // The warp is the identity, so it moves nothing, yet the optional field is set and goes
    // through export along with the offset, opacity ramp and colour.
    const FineAdjustment change{.id = page->glyphs[0].id,
                                .dx = 5,
                                .opacityRamp = FineOpacityRamp{0, 100, 100, 20},
                                .warp = FineWarp{1, 0, 0, 0, 1, 0, 0, 0},
                                .color = 0xFFFF0000};
    workspace->applyFineEdits(*page, {&change, 1});

    // The two exports differ only in the pdf option and are told apart by their leading bytes:
    // "%PDF" opens a PDF file, "PK" a ZIP archive.
    ASSERT_EQ(generate({.preview = false, .pdf = true}), "");
    EXPECT_TRUE(run().exportBytes()->startsWith("%PDF"));
    ASSERT_EQ(generate({.preview = false}), "");
    EXPECT_TRUE(run().exportBytes()->startsWith("PK"));
    EXPECT_EQ(generate({.live = true, .samplePage = 0}), "");
}

TEST_F(RealEngine, WritesOnTheLinesOfATiltedPhoto) {
    const Bytes photo = exporting::encode_png(RuledSheet{.skew_degrees = 2}.draw()).value();
    const WorkspaceDocuments documents(*workspace);
    ASSERT_TRUE(must(documents.setPaperBackground({"paper.png", toQByteArray(ByteSpan(photo))})));
    // Detection works on the background set just before. It replaces the tilted photo with a
    // straightened one, seen by the new name, and writes the spacing of the ruling it found into
    // the settings.
    ASSERT_TRUE(must(documents.detectBackground()));
    EXPECT_EQ(workspace->background()->name(), "aligned-paper.png");
    EXPECT_EQ(workspace->settings().values.value("line_spacing"), "40");
    EXPECT_EQ(generate(), "");
}

TEST_F(RealEngine, ConfirmsAStopDuringSubmission) {
    Task<bool> task = workspace->generate();
    // The task is still held unfinished here, so the stop meets a generation under way. The task
    // must then report false, and the final generate() shows that a stop leaves the workspace
    // usable.
    finish(workspace->cancel());
    EXPECT_FALSE(finish(std::move(task)));
    EXPECT_EQ(run().phase(), TaskPhase::cancelled) << qPrintable(run().message());
    EXPECT_EQ(generate(), "");
}

TEST_F(RealEngine, FineEditsStillFitThePageAfterARestart) {
    // The id "1" is what the mark in the text below refers to, so the page holds an illustration
    // as well as glyphs.
    workspace->images().set("1",
                            "data:image/png;base64," + blankPng(40, 30).toBase64().toStdString());
    type("你好\n![插图 1|50%]");
    const std::string font = slurp(font_assets_dir() / "疾风行书.ttf");
    workspace->setFontFile(Upload("mine.ttf", toQByteArray(font)));
    // The leading blank and the hexadecimal form (0x40 is 64) are part of the setting's text,
    // which must lead to the same page after the restart.
    workspace->settings().values.set("font_size", " 0x40");
    ASSERT_TRUE(finish(workspace->enterFineEdit())) << qPrintable(run().message());
    const FinePagePtr page = run().currentInkPage()->fine;
    const FineAdjustment change{.id = page->glyphs.at(0).id, .dx = 5};
    workspace->applyFineEdits(*page, {&change, 1});

    // The engine derives a page's key from its text, illustrations, font and settings.
    restart();
    // Fine edit is not entered a second time: generate() alone has to bring back a fine page, and
    // the stored adjustment must still be found for it.
    ASSERT_EQ(generate(), "");
    const FinePagePtr again = run().currentInkPage()->fine;
    ASSERT_TRUE(again);
    EXPECT_TRUE(workspace->fineAdjustments(*again).of(change.id) == change);
}

TEST(McpConfiguration, StartsTheStagedServer) {
    const auto config = installedMcpConfig(stage_dir() / "talvine_desk", {platform::is_file});
    json::Ordered parsed = must(parseJson(config.value().toStdString()));
    const TempDir home;
    QProcess server;
    // This replaces the whole environment, so the server sees only a temporary home directory. The
    // directory is declared before the process and is therefore removed after it.
    server.setEnvironment({"HOME=" + toQString(home.path().string())});
    server.start(textForm(parsed["mcpServers"]["talvine"]["command"]), QStringList());
    server.write(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{},)"
                 R"("protocolVersion":"2025-06-18","clientInfo":{"name":"t","version":"1"}}})"
                 "\n");
    // A server that exits early also ends the wait; readLine() then has no reply to give and the
    // expectation below fails.
    waitUntil([&] { return server.canReadLine() || server.state() == QProcess::NotRunning; });
    EXPECT_TRUE(server.readLine().contains("serverInfo"));
    // Closing the server's standard input tells it that no more requests will come, and it must
    // then exit by itself.
    server.closeWriteChannel();
    EXPECT_TRUE(server.waitForFinished());
}

}  // namespace
}  // namespace talvine::desk
