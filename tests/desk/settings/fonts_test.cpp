/*
 * Tests how fonts are loaded for previews, how specimen text is split and outlined, and how the
 * local font dialog talks to the engine. The loader tests use the shipped font files, and finish()
 * runs a load to its end. The specimen tests check plain values without a window. The dialog tests
 * script the engine's replies, act on the window as a user would, and then look at the requests
 * sent and the text shown.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "desk/kit/kit.hpp"
#include "desk/models/convert.hpp"
#include "desk/settings/local_font_dialog.hpp"
#include "desk/settings/specimen_text.hpp"
#include "support/desk/test_desk.hpp"
#include "support/paths.hpp"
#include "support/ui/test_window.hpp"

namespace talvine::desk {
namespace {

using test::finish;
using test::waitUntil;

QString fontDirectory() {
    return QString::fromStdString(test::font_assets_dir().string());
}

// Gives an empty array if the file cannot be opened, which would make a later load fail instead of
// this helper.
QByteArray shippedFont(const QString& name) {
    QFile file(fontDirectory() + '/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two loads of the same font count as one registration, and the whole list raises the number to
// two and no further. At that point "kalam" is still waiting, so it has no cached family. Every
// load, shared or not, must then give a usable face, and the count must return to 0.
TEST(FontPreviewLoader, SharesLoadsAndRunsTwoAtATime) {
    FontPreviewLoader loader(fontDirectory());
    std::vector<Task<FontFamily>> loads;
    loads.push_back(loader.loadLatinFont("handlee"));
    loads.push_back(loader.loadLatinFont("handlee"));
    EXPECT_EQ(loader.activeRegistrations(), 1);
    for (const LatinFontName& font : latin_font_names) {
        loads.push_back(loader.loadLatinFont(toQString(font.key)));
    }
    EXPECT_EQ(loader.activeRegistrations(), 2);
    EXPECT_FALSE(loader.cachedLatinFamily("kalam"));

    for (Task<FontFamily>& load : loads) {
        EXPECT_TRUE(loader.face(finish(std::move(load)).value()).supportsCharacter('A'));
    }
    EXPECT_EQ(loader.activeRegistrations(), 0);
    EXPECT_EQ(loader.cachedLatinFamily("kalam"), "TalvinePreview-Latin-kalam");
}

// The file name plays no part: "a.ttf" with two contents gives two fonts, while "b.ttf" with the
// first content finds the first family in the cache. An upload also wins over the font option
// passed beside it.
TEST(FontPreviewLoader, KnowsAnUploadByItsBytes) {
    FontPreviewLoader loader(fontDirectory());
    const QByteArray bytes = shippedFont("疾风行书.ttf");
    const FontFamily first = finish(loader.loadPrimaryFont(Upload("a.ttf", bytes), "ignored.ttf"));
    const FontFamily other =
        finish(loader.loadPrimaryFont(Upload("a.ttf", shippedFont("浓墨楷书.ttf")), {}));
    ASSERT_TRUE(first && other);
    EXPECT_NE(loader.face(*first).fontTable("head"), loader.face(*other).fontTable("head"));
    EXPECT_EQ(loader.cachedPrimaryFamily(Upload("b.ttf", bytes), {}), first);
}

TEST(FontPreviewLoader, RefusesWhatIsNoFontAndAnyNameThatIsAPath) {
    FontPreviewLoader loader(fontDirectory());
    // One of these paths leads back to a shipped font if the folder is called font_assets. The
    // last check loads that same font by its plain name, so the refusal comes from the path and
    // not from the font.
    for (const char* option : {"missing.ttf", "../font_assets/疾风行书.ttf", "..", ""}) {
        EXPECT_FALSE(finish(loader.loadPrimaryFont({}, option))) << option;
    }
    for (const char* bytes :
         {"OTTO-short", "PK\3\4 and so on, a ZIP", "OTTO followed by nonsense"}) {
        EXPECT_FALSE(finish(loader.loadPrimaryFont(Upload("a.ttf", bytes), {}))) << bytes;
    }
    EXPECT_TRUE(finish(loader.loadPrimaryFont({}, "疾风行书.ttf")));
}

// Latin letters are scaled to 150 percent, so 20 becomes 30, and here the digits follow them. The
// space and the accented letter stay in the main font at 20. Without a Latin family the letters
// keep size 30 in the main font, but the digits fall back to 20.
TEST(Specimen, DigitsFollowTheLatinFontOnlyWhenAskedAndThereIsOne) {
    SpecimenStyle style{"main", "latin", 20, 150, true};
    EXPECT_EQ(
        buildMixedFontSpan("Ab 12é字", style),
        (std::vector<FontRun>{
            {"Ab", "latin", 30}, {" ", "main", 20}, {"12", "latin", 30}, {"é字", "main", 20}}));
    style.latinFamily.reset();
    EXPECT_EQ(buildMixedFontSpan("Ab12", style),
              (std::vector<FontRun>{{"Ab", "main", 30}, {"12", "main", 20}}));
}

TEST(Specimen, LongWritingStaysWithinTwoLinesAndLightInkStaysVisible) {
    // 2500 characters are far more than two lines of 150 can hold, so the rest must be cut. A
    // height over 30 shows that the second line is really used.
    const SpecimenOutline outline = outlineRuns({{QString("word ").repeated(500), {}, 20}}, 150, 2);
    EXPECT_TRUE(QRectF(0, 0, 150, 52).contains(outline.path.boundingRect()));
    EXPECT_GT(outline.path.boundingRect().height(), 30);
    // White ink would vanish on light paper and is replaced by a dark one; ink that is half
    // transparent, 128, is raised to 217.
    EXPECT_EQ(specimenInk(Qt::white).rgba(), 0xFF23201B);
    EXPECT_EQ(specimenInk(QColor(0, 0, 80, 128)).alpha(), 217);
}

TEST(Specimen, LettersAreKernedAsTheirFontAsks) {
    const FontFamily family = finish(FontPreviewLoader::instance().loadLatinFont("caveat"));
    const auto width = [&](const QString& text) {
        return outlineRuns({{text, family, 100}}, 1000, 1).size.width();
    };
    // Kerning draws the "o" under the arm of the "T", so the pair must be more than one unit
    // narrower than its letters measured apart.
    EXPECT_LT(width("To"), width("T") + width("o") - 1);
}

class LocalFontLibrary : public testing::Test {
protected:
    void open() { (new LocalFontDialog(desk.workspace->api()))->open(&window); }
    // Replaces the answer for later requests, so a test calls it before the action that sends one.
    void reply(std::string_view json) const { desk.engine->answer("local_fonts", json); }
    void waitFor(const QString& name) const {
        waitUntil([&] { return window.shows(name); });
    }
    QByteArray lastRequest() const { return desk.engine->requests("local_fonts").back().body; }

    // Declared before the window, so it is destroyed after it and the dialog never outlives the
    // engine it uses.
    test::TestDesk desk;
    test::TestWindow window{new QWidget};
};

TEST_F(LocalFontLibrary, AFailedPageKeepsTheListAndIsAskedForAgain) {
    reply(R"({"fonts":[{"id":"1","name":"One","filename":"one.ttf"}],"next_offset":30})");
    open();
    waitFor("one.ttf");
    // The id is a number where the other replies have a string, and the remaining fields are
    // absent, so this page cannot be read and the dialog offers "Retry".
    reply(R"({"fonts":[{"id":2}]})");
    window.click("Show more fonts");
    waitFor("Retry");

    reply(R"({"fonts":[{"id":"2","name":"Two","filename":"Two"}],"next_offset":null})");
    window.click("Retry");
    waitFor("Two");
    // The retry asks for offset 30 again, the place where the failed page began. The null
    // next_offset then removes the button for more, and a click on "One" from the first page still
    // works and closes the dialog.
    EXPECT_EQ(lastRequest(),
              R"({"source":"system","query":"","offset":30,"limit":30,"refresh":false})");
    EXPECT_FALSE(window.shows("Show more fonts"));
    window.click("One");
    EXPECT_EQ(window.topOverlay(), nullptr);
}

// Opening sends the first request and the five typed characters just one more, with the spaces
// trimmed from the query. Both replies are held and released together; "one.ttf" appearing once
// shows that the overtaken one was dropped.
TEST_F(LocalFontLibrary, TypingSendsOneRequestAndOvertakenRepliesAreDropped) {
    reply(R"({"fonts":[{"id":"1","name":"One","filename":"one.ttf"}]})");
    desk.engine->hold("local_fonts");
    open();
    window.type("local-font-search", " kai ");
    waitUntil([&] { return desk.engine->count("local_fonts") == 2; });
    desk.engine->release("local_fonts");
    waitFor("one.ttf");
    EXPECT_EQ(window.visibleText().count("one.ttf"), 1);
    EXPECT_TRUE(lastRequest().contains(R"("query":"kai")"));
}

TEST_F(LocalFontLibrary, AFolderThatCannotBeOpenedIsNamed) {
    reply(R"({"fonts":[],"user_dir":"/home/me/fonts"})");
    open();
    waitFor("No matching fonts");
    window.click("My fonts");
    waitFor("Add TTF or OTF files to this folder, then refresh the list.");
    // Makes the host refuse to open the folder, so the dialog has to fall back on telling its
    // path.
    desk.host.urlsOpen = false;
    window.click("Open font folder");
    EXPECT_EQ(window.snacks(), QStringList{"Open this folder manually: /home/me/fonts"});
}

}  // namespace
}  // namespace talvine::desk
