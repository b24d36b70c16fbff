/*
 * Works the TeX package manager inside a whole workbench window. The fixture opens the tool, and
 * the tests go through its library, editor and playground by widget name, then check the screen,
 * the workspace's packages or what reached the host. Saved and imported packages land in the
 * workspace, while drafts and trials only change the playground's output. ManagerWithEngine uses
 * the real engine, the other tests a fake one.
 */
#include <QFile>

#include "desk/kit/kit.hpp"
#include "desk/workbench/workbench_fixture.hpp"

namespace talvine::test {
namespace {

using namespace std::chrono_literals;
using namespace desk::kit;

// The strings are raw, so the doubled backslash is JSON's own escape: the parsed command is \hi
// with one backslash, and it expands to H.
constexpr char kPackage[] =
    R"({"id":"custom.hi","name":"Hi","macros":[{"command":"\\hi","args":0,"template":"H"}],)"
    R"("examples":[{"input":"$\\hi$"}]})";

// The base depends on the template argument, so inherited members are reached through this-> and
// member templates need the extra template keyword.
template <TestDesk::Engine kKind>
class ManagerFixture : public WorkbenchFixture<kKind> {
protected:
    ManagerFixture() { useEditingTool(this->window, "tex-packages"); }

    void paste(const QString& json) {
        this->window.click("Import pasted JSON");
        this->window.template get<TextArea>("tex-paste-source")->setText(json);
        this->window.click("tex-paste-import");
    }

    QString textOf(const QString& name) const {
        return this->window.template get<QTextEdit>(name)->toPlainText();
    }

    // Filters a copy, so erasing the built-in packages here leaves the workspace's list as it was.
    std::vector<prepare::TexPackage> custom() const {
        auto packages = this->workspace->allTexPackages();
        std::erase_if(packages, std::mem_fn(&prepare::TexPackage::builtIn));
        return packages;
    }
};

using Manager = ManagerFixture<TestDesk::Engine::Fake>;
using ManagerWithEngine = ManagerFixture<TestDesk::Engine::Real>;

TEST_F(Manager, ANewPackageSavesConvertsAndSurvivesARestart) {
    window.click("New package");
    QWidget* field = window.get("tex-macros-0-template");
    window.type("tex-macros-0-template", "#1+1");
    EXPECT_EQ(window.get("tex-macros-0-template"), field) << "typing does not rebuild the form";
    // Tags are split at both the ASCII and the full-width comma, and the blank part after the last
    // comma is dropped, which leaves three.
    window.type("tex-package-tags", "a,b，c,  ");
    window.click("Save and enable");
    EXPECT_TRUE(window.shows("11 / 11 enabled"));
    EXPECT_THAT(custom().at(0).tags, testing::ElementsAre("a", "b", "c"));

    window.press(Qt::Key_Escape);
    relaunchIn(window);
    // Typed after the relaunch, so the package can only come from storage. Its macro puts x in
    // place of #1 in #1+1.
    type(R"($\course{x}$)");
    useEditingTool(window, "prepare-text");
    run("Apply");
    EXPECT_EQ(QString(workspace->text()).remove(' '), "x+1");
}

TEST_F(Manager, AChangedIdReplacesThePackageButTakesNoOthers) {
    paste(kPackage);
    window.click("tex-edit-custom.hi");
    EXPECT_TRUE(enabled("Save and enable"));
    // An id held by another package blocks saving, but the package's own id does not. Saving under
    // a free id replaces the old entry, and from then on the editor must count the new id as its
    // own, or the form would clash with itself.
    window.type("tex-package-id", "talvine.boxed");
    EXPECT_FALSE(enabled("Save and enable"));
    window.type("tex-package-id", "custom.hello");
    window.click("Save and enable");
    ASSERT_EQ(custom().size(), 1u);
    EXPECT_EQ(custom()[0].id, "custom.hello");

    window.click("tex-tab-editor");
    EXPECT_TRUE(enabled("Save and enable")) << "the new id is now its own";
}

TEST_F(Manager, RulesAreAddedChangedAndDeleted) {
    window.click("New package");
    window.click("Add · Macros");
    EXPECT_TRUE(window.visibleText().contains("\\ · A macro requires an expansion template"));
    window.type("tex-macros-1-command", "\\second");
    window.type("tex-macros-1-template", "2");
    window.type("tex-macros-1-args", "one");
    window.click("tex-macros-0-delete");
    // Cards keep the number they were made with, so the second macro is still tex-macros-1 after
    // the first is gone, while the visible label counts positions and no longer says #2. Text that
    // is not a number stays in the field but blocks the draft.
    EXPECT_EQ(window.get<TextField>("tex-macros-1-args")->text(), "one") << "its card is kept";
    EXPECT_FALSE(window.shows("#2"));
    EXPECT_FALSE(enabled("Test draft"));
    window.type("tex-macros-1-args", "1");
    window.click("tex-macros-1-optional");

    window.click("Add · Drawings");
    window.type("tex-drawings-0-command", "\\frame");
    window.click("tex-drawings-0-primitive");
    window.click("box");
    EXPECT_TRUE(window.shows("tex-drawings-0-boxStyle"));
    window.type("tex-drawings-0-bodyTemplate", "x");
    window.type("tex-drawings-0-belowTemplate", "y");
    // Typing and then clearing must leave no value at all, not an empty one, as the check on
    // belowTemplate below shows.
    window.type("tex-drawings-0-belowTemplate", "");
    window.click("Save and enable");

    const prepare::TexPackage saved = custom().at(0);
    EXPECT_THAT(saved.macros, testing::ElementsAre(prepare::TexMacroRule{"\\second", 1, "", "2"}));
    EXPECT_EQ(saved.drawings.at(0).primitive, prepare::TexDrawingPrimitive::box);
    EXPECT_FALSE(saved.drawings.at(0).belowTemplate);
}

TEST_F(Manager, BrokenJsonBlocksSavingAndTheForm) {
    window.click("New package");
    window.click("JSON source");
    // The comma before the closing brace makes this invalid, so the form has nothing to build from
    // and the source stays open.
    window.type("tex-json-source", R"({"name":"N","x":1.0,"id":"n",})");
    EXPECT_FALSE(enabled("Save and enable"));
    EXPECT_FALSE(enabled("Format JSON"));
    window.click("Visual form");
    EXPECT_TRUE(window.shows("tex-json-source"));

    window.type("tex-json-source", R"({"name":"N","x":1.0,"id":"n"})");
    window.click("Format JSON");
    window.click("Copy JSON");
    EXPECT_TRUE(window.shows("Copied"));
    // Formatting changes white space only: the keys keep their order and 1.0 is not shortened to
    // 1, as reading and rewriting the values could do.
    EXPECT_EQ(host.copiedText, "{\n  \"name\": \"N\",\n  \"x\": 1.0,\n  \"id\": \"n\"\n}");
    window.click("Visual form");
    EXPECT_EQ(window.get<TextField>("tex-package-name")->text(), "N");
}

TEST_F(Manager, AMixedBundleImportsTheGoodAndExportRoundTrips) {
    paste(QString(R"([%1, {"id":"BAD","name":"B"}])").arg(kPackage));
    EXPECT_EQ(textOf("tex-library-message"),
              "Imported 1 packages\nBAD · Invalid package identifier");
    const auto imported = custom();

    window.click("Export custom packages");
    const QString file = path() + "/custom.talvine-tex.json";
    waitUntil([&] { return QFile(file).size() > 0; });
    window.click("Restore defaults");
    window.click("tex-confirm");
    EXPECT_FALSE(enabled("Export custom packages"));
    // The old message has to be gone here, or the wait after the second import would end at once
    // on it.
    EXPECT_FALSE(window.shows("tex-library-message"));

    host.filesToOpen = {file};
    window.click("Import JSON file");
    waitFor("tex-library-message");
    EXPECT_EQ(custom(), imported);
}

TEST_F(Manager, SearchAndFilterNarrowTheCardsAndDeletingAsksFirst) {
    paste(kPackage);
    // The search ignores case and outer spaces and also looks at commands. It stays in force
    // below, and the filter labels still count all packages: 10 built-in and 1 custom.
    window.type("tex-search", " \\HI ");
    EXPECT_TRUE(window.shows("custom.hi"));
    EXPECT_FALSE(window.shows("talvine.boxed"));
    window.click("tex-delete-custom.hi");
    window.click("Cancel");
    window.click("Built-in · 10");
    EXPECT_FALSE(window.shows("custom.hi"));

    window.click("Custom · 1");
    window.click("tex-delete-custom.hi");
    window.click("tex-confirm");
    EXPECT_TRUE(window.shows("No matching packages"));
}

TEST_F(Manager, ATrialPackageVanishesOnLeavingThePlayground) {
    paste(kPackage);
    // This switches the package off, so the H below comes from the trial alone. Coming back to the
    // playground without the trial leaves \hi unexpanded.
    window.click("tex-enable-custom.hi");
    window.click("tex-try-custom.hi");
    EXPECT_EQ(textOf("tex-engine-output"), "H");
    window.click("tex-tab-library");
    window.click("tex-tab-playground");
    EXPECT_TRUE(textOf("tex-engine-output").contains("\\hi"));
}

TEST_F(Manager, TheDraftStandsInForItsStoredPackageAndTheSnippetIsInserted) {
    paste(kPackage);
    window.click("tex-edit-custom.hi");
    window.type("tex-macros-0-template", "D");
    window.click("Test draft");
    EXPECT_EQ(textOf("tex-engine-output"), "D");
    // Turning the draft off brings back the stored template, H, since D was never saved.
    window.click("tex-with-draft");
    EXPECT_EQ(textOf("tex-engine-output"), "H");

    window.click("Insert into editor");
    EXPECT_EQ(workspace->text(), R"($\hi$)");
    EXPECT_FALSE(window.topOverlay());
}

TEST_F(Manager, FastTypingSendsOneRenderAndABlankSnippetNone) {
    const QString failed = "Could not render this snippet. Try refreshing the preview.";
    engine->taskStatus = "failed";
    window.click("tex-tab-playground");
    waitFor(failed);
    const std::size_t before = requestCount();

    window.type("tex-snippet", "  ");
    // Gives a delayed render time to go out, so an unchanged count means that none was sent for
    // the blank text.
    runFor(600ms);
    EXPECT_EQ(requestCount(), before);

    window.type("tex-snippet", "abc");
    waitFor(failed);
    EXPECT_EQ(requestCount(), before + 1);
    EXPECT_EQ(engine->lastForm().fields.value("text"), "abc");
}

TEST_F(Manager, TheGuideCopiesItsPromptAndSaysSo) {
    window.click("Guide & AI");
    window.click("Copy AI Prompt");
    EXPECT_TRUE(host.copiedText.startsWith("You author Talvine TeX extension packages."));
    // The notice must sit inside the open overlay, not in the window behind it.
    EXPECT_TRUE(window.topOverlay()->isAncestorOf(window.get("AI prompt copied")));
}

TEST_F(ManagerWithEngine, TheSnippetIsWrittenByHand) {
    window.click("tex-tab-playground");
    waitFor("tex-handwritten-image");
    EXPECT_EQ(window.get("tex-handwritten-image")->sizeHint(), QSize(720, 220));
}

}  // namespace
}  // namespace talvine::test
