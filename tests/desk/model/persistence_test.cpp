/*
 * Follows the workspace's state into storage and back: the draft, the uploaded font, presets, the
 * engine address and the preference files beneath them. Most tests change a workspace, close it
 * and open another over the same preferences and directory. Others plant damaged or older data
 * first, or make writes fail. The order of writes matters throughout, because an older draft must
 * never replace a newer one and a draft must not be lost while a workspace is opening.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "desk/model/json_literal.hpp"
#include "desk/services/workspace_storage.hpp"
#include "support/desk/test_desk.hpp"

namespace talvine::desk {
namespace {

using namespace test;
using workspace_keys::kDraft;

struct Persistence : testing::Test, TestDesk {
    QString fontPath() const { return path() + "/uploaded-font.bin"; }

    // The old workspace is closed first, so that nothing it still saves can replace the planted
    // draft, and the new one reads the draft on opening.
    void restartWithDraft(const QVariant& draft) {
        close();
        preferences->values[kDraft] = draft;
        open();
    }
};

TEST_F(Persistence, EverythingSurvivesARestart) {
    type("第一行\n![插图 1|50%]");
    workspace->images().set("1", "data:image/tiff;base64,QQ==");
    workspace->settings().values.set("font_size", "88");
    workspace->setFontFile(Upload("我的.ttf", "font"));
    workspace->setTexPackageEnabled(workspace->enabledTexPackageIds().front(), false);
    ASSERT_TRUE(finish(workspace->enterFineEdit()));
    const FinePagePtr page = workspace->generation().currentInkPage()->fine;
    // An opacity ramp is one of the values that the draft's extension guards, so this covers the
    // extension as well.
    const FineAdjustment change{.id = 2, .opacityRamp = FineOpacityRamp{0, 100, 50, 0}};
    workspace->applyFineEdits(*page, {&change, 1});
    // Settings and packages are copied, because the workspace that owns them is gone after the
    // restart.
    const Settings settings = workspace->settings();
    const auto packages = workspace->enabledTexPackageIds();

    restart();
    EXPECT_EQ(workspace->text(), "第一行\n![插图 1|50%]");
    EXPECT_TRUE(workspace->images().find("1"));
    EXPECT_TRUE(workspace->settings() == settings);
    EXPECT_EQ(workspace->fontFile().value().name(), "我的.ttf");
    EXPECT_EQ(workspace->enabledTexPackageIds(), packages);
    EXPECT_TRUE(workspace->fineMode());
    EXPECT_TRUE(workspace->fineAdjustments(*page).of(2) == change);

    // Fine edits belong to the text they were made for, so the extension is emptied once the text
    // differs. Removing the font must delete its file too, not just the mention in the draft.
    type("other text");
    workspace->setFontFile(std::nullopt);
    restart();
    EXPECT_FALSE(QFile::exists(fontPath()));
    EXPECT_EQ(preferences->values[workspace_keys::kFineExtension], "");
}

TEST_F(Persistence, ABurstOfEditsIsSavedOnce) {
    for (const char* text : {"a", "ab", "abc"})
        type(text);
    waitUntil([&] { return !preferences->writtenKeys.isEmpty(); });
    // Gives a second write time to appear, which would show up as another entry in the list of
    // keys.
    finish(delay(std::chrono::milliseconds(20)));
    EXPECT_EQ(preferences->writtenKeys, QStringList{kDraft});
    EXPECT_TRUE(preferences->values[kDraft].toString().startsWith(R"({"text":"abc","settings":)"));
}

TEST_F(Persistence, ALaterDraftNeverLandsBeforeAnEarlierOne) {
    // Several changes request a save before the explicit persist. The pause afterwards would
    // reveal an earlier draft that landed late.
    type("earlier");
    workspace->resetTexPackagesToDefaults();
    type("later");
    finish(workspace->persist());
    finish(delay(std::chrono::milliseconds(20)));
    EXPECT_TRUE(preferences->values[kDraft].toString().startsWith(R"({"text":"later")"));
}

TEST_F(Persistence, ARefusedWriteIsReportedAndTheNextOneGoesThrough) {
    // A refused write gives false and a message, but must not block the queue: the next write
    // succeeds.
    preferences->refusesWrites = true;
    EXPECT_FALSE(finish(workspace->persistDraft()));
    EXPECT_EQ(workspace->generation().message(), "Unable to save workspace");
    preferences->refusesWrites = false;
    EXPECT_TRUE(finish(workspace->persistDraft()));
}

TEST_F(Persistence, ADamagedDraftGivesWhatCanBeRead) {
    // JSON cut short, an array instead of an object, and a value that is no string. None of them
    // keeps the workspace from starting and connecting.
    for (const QVariant& damaged : {QVariant("{\"text\":\"cut"), QVariant("[]"), QVariant(7)}) {
        restartWithDraft(damaged);
        EXPECT_TRUE(workspace->connected());
        EXPECT_EQ(workspace->text(), "");
    }
    // Three bytes cannot even hold the font file's four-byte name length, so the font is left out.
    // Of the pictures only "1" survives, in spite of its capital letters: "x" is not a number, and
    // "Q-==" has a character outside the standard base64 alphabet.
    directory.write("uploaded-font.bin", "bad");
    restartWithDraft(R"({"text":"kept","settings":1,"fineEdits":{"key":1},"uploadedFont":true,
        "texPackages":{"packages":3},"images":{"1":"DATA:IMAGE/PNG;BASE64,QQ==",
        "x":"data:image/png;base64,QQ==","2":"data:image/png;base64,Q-=="}})");
    EXPECT_EQ(workspace->text(), "kept");
    ASSERT_EQ(workspace->images().entries().size(), 1u);
    EXPECT_TRUE(workspace->images().find("1"));
    EXPECT_FALSE(workspace->fontFile() || workspace->fineMode());
}

TEST_F(Persistence, AnOldFlatDraftGivesItsSettings) {
    // Here the settings lie beside the text instead of in an object of their own. The number 70
    // under `fontSize` arrives as the string "70" under `font_size`.
    restartWithDraft(R"({"text":"old","fontSize":70,"selectedOption":"1"})");
    EXPECT_EQ(workspace->text(), "old");
    EXPECT_EQ(workspace->settings().values.value("font_size"), "70");
}

TEST_F(Persistence, ADraftIsNeitherOverwrittenUnreadNorPutOverNewInput) {
    type("saved");
    close();
    const auto opening = [&] {
        return std::make_unique<Workspace>(WorkspaceOptions{
            .api = std::make_shared<HandwritingApi>("", "", std::make_shared<FakeEngine>()),
            .supportDirectory = path(),
            .preferences = preferences});
    };
    // The temporary workspace lives until the end of this statement, so it closes right after
    // loading. The saved draft must outlast that.
    finish(opening()->initialize());
    EXPECT_TRUE(preferences->values[kDraft].toString().contains("saved"));

    workspace = opening();
    // The text is typed while the start is still under way, so the loaded draft must give way to
    // it.
    Task<> initializing = workspace->initialize();
    type("typed meanwhile");
    finish(std::move(initializing));
    EXPECT_EQ(workspace->text(), "typed meanwhile");
}

TEST_F(Persistence, OnlyAnUnmanagedWorkspaceTakesAndRemembersAnAddress) {
    // This workspace was given its API by the fixture and keeps that address; the call changes
    // nothing.
    finish(workspace->setBase("http://127.0.0.1:1/"));
    EXPECT_EQ(workspace->api()->baseUrl(), defaultBase);

    // Without an API of its own, the workspace takes its address from the preferences. A new
    // address is stored without the closing slash and leaves the workspace unconnected.
    const WorkspaceOptions unmanaged{.supportDirectory = path(), .preferences = preferences};
    preferences->values[workspace_keys::kEngineAddress] = "http://127.0.0.1:2";
    Workspace other(unmanaged);
    finish(other.initialize());
    EXPECT_EQ(other.api()->baseUrl(), "http://127.0.0.1:2");
    finish(other.setBase("http://127.0.0.1:1/"));
    EXPECT_EQ(preferences->values[workspace_keys::kEngineAddress], "http://127.0.0.1:1");
    EXPECT_FALSE(other.connected());
}

TEST_F(Persistence, APresetIsSavedAndLoaded) {
    EXPECT_FALSE(workspace->loadPreset());
    workspace->settings().monospaced = true;
    EXPECT_TRUE(finish(workspace->savePreset()));
    // Resetting to the defaults ensures that the flag checked afterwards comes from the preset.
    workspace->settings() = {};
    EXPECT_TRUE(workspace->loadPreset());
    EXPECT_TRUE(workspace->settings().monospaced);
}

TEST(FontStorage, TheFileIsALengthANameAndTheFont) {
    // Four bytes of name length with the highest first, then the name, then the font: 00000001, 61
    // for "a", 010203.
    EXPECT_EQ(encodeFont(Upload("a", "\1\2\3")).toHex(), "0000000161010203");
    // In turn: the name is missing, no font follows the name, the name is empty, the name is not
    // valid UTF-8, and the length exceeds the data.
    for (const char* hex :
         {"00000001", "0000000461626364", "0000000061", "00000001ff61", "ffffffff6161"}) {
        EXPECT_EQ(messageOf(decodeFont(QByteArray::fromHex(hex))), "Invalid saved font") << hex;
    }
}

TEST(FilePreferenceStore, KeepsEveryTypeAndSkipsDamagedFiles) {
    const TempDir directory;
    const QString path = toQString(directory.path().string());
    // The key "../flag" must come back like the others although it looks like a path. The number
    // is larger than a signed 32-bit integer can hold, so it would change if it were narrowed.
    const QVariantHash values = {{"a.text", "行\n\"1\""},
                                 {"../flag", true},
                                 {"number", qlonglong{4287327669}},
                                 {"list", QStringList{"1", "2"}}};
    const auto store = finish(FilePreferenceStore::open(path));
    for (const QString& key : values.keys()) {
        // Neither write is awaited, so the second has to land last for the check to hold;
        // `flushed` then waits for them all.
        store->write(key, "an earlier value");
        store->write(key, values[key]);
    }
    finish(store->flushed());
    directory.write("preferences/damaged.pref", "json\n{");

    const auto reopened = finish(FilePreferenceStore::open(path));
    for (const QString& key : values.keys()) {
        EXPECT_TRUE(reopened->read(key) == values[key]) << qPrintable(key);
    }
    EXPECT_FALSE(reopened->read("damaged").isValid());
    // No directory can be made under /dev/null. Opening still gives a store, and the failure shows
    // only in the write's result.
    EXPECT_FALSE(finish(finish(FilePreferenceStore::open("/dev/null"))->write("key", true)));
}

}  // namespace
}  // namespace talvine::desk
