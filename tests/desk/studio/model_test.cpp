/*
 * Checks the logic behind the package studio without its widgets: display names, diagnostic lines,
 * copied ids and the AI prompt are plain functions compared with fixed results. The specimen tests
 * are the exception, as they run a render task against the fake engine of a test desk and look at
 * the form it sent or at how it ended.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/strings.hpp"
#include "desk/studio/model/ai_prompt.hpp"
#include "desk/studio/model/diagnostic_text.hpp"
#include "desk/studio/model/draft_validation.hpp"
#include "desk/studio/model/handwritten_specimen.hpp"
#include "desk/studio/model/starter_templates.hpp"
#include "prepare/tex_packages/tex_package_builtins.hpp"
#include "support/desk/test_desk.hpp"

namespace talvine::desk::studio {
namespace {

using namespace test;
using namespace std::chrono_literals;

// A split needs exactly one slash with spaces around it and text on both sides. The half after the
// slash becomes the first, English text.
TEST(PackageDisplay, OnlyANameOfTwoHalvesIsSplit) {
    EXPECT_EQ(displayPackageName({.name = "化学 /  Chemistry "}), Text("Chemistry", "化学"));
    for (const char* name : {"a / b / c", " / b", "a/b"}) {
        EXPECT_EQ(displayPackageName({.name = name}), Text(name)) << name;
    }
}

// A known code is put in the studio's own words, so "Bad id" is lost, while an unknown code falls
// back on its message. Package, command and detail are added where present.
TEST(PackageDisplay, ADiagnosticKeepsItsOwnMessageOnlyWhereThatSaysMore) {
    const std::pair<prepare::TexPackageDiagnostic, QString> cases[] = {
        {{.code = "command_conflict", .message = "Overrides a", .packageId = "b", .command = "\\x"},
         "b · \\x · A later package overrides this command · Overrides a"},
        {{.code = "invalid_regex", .message = "Invalid regular expression", .detail = "("},
         "Invalid regular expression · ("},
        {{.code = "invalid_id", .message = "Bad id"}, "Invalid package identifier"},
        {{.code = "unheard_of", .message = "Its own words"}, "Its own words"},
    };
    for (const auto& [diagnostic, line] : cases) {
        EXPECT_EQ(diagnosticText(diagnostic).english(), line);
    }
}

TEST(StarterTemplates, ACopyGetsAFreeAndValidId) {
    const std::vector<std::string> taken{"custom.boxed", "custom.boxed-2"};
    // The copy takes the part after the dot, or the whole id if there is none, in lower case with
    // other characters as hyphens, and cuts it to 46 characters. An empty part becomes "package",
    // and a taken id gets the next free number, here 3.
    const std::pair<std::string, std::string> cases[] = {
        {"talvine.boxed", "custom.boxed-3"},
        {"x.Y Z", "custom.y-z"},
        {"ends.", "custom.package"},
        {std::string(60, 'a'), "custom." + std::string(46, 'a')},
        // Counted in characters, not UTF-16 units.
        {"x.\U0001D49Cb", "custom.-b"},
        {"x." + talvine::join(std::vector<std::string>(30, "\U0001D49C"), "") +
             std::string(30, 'a'),
         "custom." + std::string(30, '-') + std::string(16, 'a')},
    };
    for (const auto& [id, copyId] : cases) {
        EXPECT_EQ(customCopy({.id = id, .builtIn = true, .defaultEnabled = true}, taken),
                  prepare::TexPackage{.id = copyId});
    }
}

TEST(AiPrompt, ListsEachIdAndCommandOnceAndCarriesAValidReference) {
    Packages packages = prepare::builtInTexPackages();
    EXPECT_EQ(studioAiPrompt({}), studioAiPrompt(packages));
    packages.push_back({.id = "custom.mine", .macros = {{.commandText = "boxed"}}});

    const QStringList paragraphs = buildTexPackageAiPrompt(packages, false).split("\n\n");
    // Ten built-in packages and custom.mine make 11. The added command is written without its
    // backslash and must still match \boxed, so that it is not listed twice.
    EXPECT_EQ(paragraphs[3].split(", ").size(), 11);
    EXPECT_TRUE(paragraphs[3].endsWith("custom.mine"));
    const QStringList commands = paragraphs[4].section(": ", 1).split(' ');
    EXPECT_EQ(commands.size(), 116);
    EXPECT_LT(commands.indexOf("\\Bern"), commands.indexOf("\\boxed"));
    EXPECT_TRUE(buildTexPackageAiPrompt(packages, true).startsWith("你是 Talvine"));
    EXPECT_TRUE(validateDraft(minimalTexPackageTemplateJson().toStdString(), {}).passes());
}

class Specimen : public testing::Test, public TestDesk {
protected:
    // The long default keeps the call limit out of tests that are not about it. The lambda reads
    // active at each call, so a test can change it during a render.
    auto render(std::chrono::milliseconds callLimit = 1h) {
        return renderHandwrittenSpecimen(*workspace, "x", [this] { return active; },
                                         {callLimit, 1ms});
    }

    bool active = true;
};

TEST_F(Specimen, IsASmallPlainPageInTheUsersFont) {
    workspace->settings().setPaperStyle(PaperStyle::grid);
    workspace->setFontFile(Upload("mine.ttf", "font"));
    EXPECT_TRUE(must(render()));
    const GenerationRequest& form = engine->lastForm();
    // The specimen sets its own page width and leaves out the user's grid, but does send the
    // uploaded font.
    EXPECT_EQ(form.fields.value("width"), "720");
    EXPECT_EQ(form.fields.value("ink_layers"), "false");
    EXPECT_FALSE(form.fields.contains("paper_pattern"));
    EXPECT_TRUE(form.uploads.contains("font_file"));
}

TEST_F(Specimen, GivesUpOnASlowFailedOrUnwantedTask) {
    engine->taskStatus = "pending";
    EXPECT_EQ(messageOf(render()), "Preview timed out");
    // A task that stays pending is asked about 40 times before the render gives up.
    EXPECT_EQ(engine->count("status"), 40u);

    engine->taskStatus = "cancelled";
    EXPECT_EQ(messageOf(render()), "cancelled");

    engine->taskStatus = "completed";
    engine->pageCount = 0;
    EXPECT_EQ(messageOf(render()), "Empty preview");

    engine->hold("status");
    EXPECT_EQ(messageOf(render(20ms)), "Preview timed out");
    auto overtaken = render();
    active = false;
    engine->release("status");
    // A render that is no longer wanted ends as a success holding false, not as an error.
    EXPECT_FALSE(must(std::move(overtaken)));
}

}  // namespace
}  // namespace talvine::desk::studio
