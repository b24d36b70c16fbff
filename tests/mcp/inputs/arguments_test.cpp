/*
 * Checks how tool arguments become typed requests, and which message refuses them. Each text is
 * first parsed to a JSON value and then read as a request type, through `arguments` when the
 * result matters and `verdict` when only the message does. The tests cover refusals, values that
 * reading lets through, records given as objects or arrays, absent against empty lists, and how
 * requests are written back. They share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "mcp/inputs/draft_tools.hpp"
#include "mcp/inputs/experience_tools.hpp"
#include "mcp/inputs/font_tools.hpp"
#include "mcp/inputs/glyph_tools.hpp"
#include "mcp/inputs/import_tools.hpp"
#include "mcp/inputs/page_tools.hpp"
#include "mcp/inputs/reading.hpp"
#include "mcp/inputs/rsi_tools.hpp"
#include "mcp/inputs/storage_tools.hpp"
#include "mcp/inputs/tuning_tools.hpp"

namespace talvine::mcp {
namespace {

using namespace inputs;
using namespace test;

// The whole message is compared, including the order in which expected names are listed, so
// renaming, adding or reordering a field of these types can change the text wanted here.
TEST(ToolArguments, FaultsGiveExactMessages) {
    // Several cases sit just past a limit or differ only in form: 300 is over the 255 of a u8, 128
    // is over the 127 of an i8, and 2.0 is no page number although it is whole. The two `colour`
    // cases belong together: within the style of Save the unknown name is passed over and the
    // fault in `homework` is reported, while ImportDocument refuses the name itself.
    const ReadingCase cases[] = {
        {verdict<ReplaceText>, R"({"draft_id":"d","old_text":"a"})",
         "missing field `expected_revision`"},
        {verdict<ReplaceText>, R"({"retry_plain":null})", "invalid type: null, expected a boolean"},
        {verdict<Read>, R"({"page":2.0})",
         "data did not match any variant of untagged enum ReviewPage"},
        {verdict<Read>, R"({"view":"Review"})",
         "unknown variant `Review`, expected one of `review`, `trajectory`, `excerpt`, `summary`, "
         "`source`"},
        {verdict<Save>, R"({"Markdown":""})",
         "unknown field `Markdown`, expected one of `rsi_decision_id`, `paper_path`, `paper_mode`, "
         "`paper_scene`, `paper_guides`, `markdown`, `draft_id`, `expected_revision`, `section`, "
         "`title`, `tex_packages`, `style`"},
        {verdict<Save>, R"({"paper_path":1})", "invalid type: integer `1`, expected path string"},
        {verdict<Save>, R"({"paper_guides":[[0,[1,2]]]})",
         "invalid length 2, expected struct Guide with 4 elements"},
        {verdict<Save>, R"({"tex_packages":[["a","b"]]})",
         "data did not match any variant of untagged enum TexPackageChoice"},
        {verdict<Save>, R"({"style":[]})", "invalid type: sequence, expected struct CreationStyle"},
        {verdict<Save>, R"({"style":{"font":null}})", "invalid type: null, expected a string"},
        {verdict<Save>, R"({"style":{"font_size":300}})",
         "invalid value: integer `300`, expected u8"},
        {verdict<Save>, R"({"style":{"colour":1,"homework":"yes"}})",
         R"(invalid type: string "yes", expected a boolean)"},
        {verdict<document_import::ImportDocument>, R"({"style":{"colour":1}})",
         "unknown field `colour`"},
        {verdict<FontList>, R"({"limit":-1})", "invalid value: integer `-1`, expected usize"},
        {verdict<FontList>, R"({"sample":[]})",
         "invalid length 0, expected struct FontSample with 6 elements"},
        {verdict<Tune>, R"({"changes":null})", "invalid type: null, expected a map"},
        {verdict<Nudge>, R"({"angle":128})", "invalid value: integer `128`, expected i8"},
        {verdict<Nudge>, R"({"natural_line":[[0,0],[1,1]]})",
         "invalid length 2, expected struct NaturalLine with 3 elements"},
        {verdict<Preview>, R"({"export_blur_gradient":{"from":[0,0]}})",
         "invalid length 2, expected struct Anchor with 3 elements"},
        {verdict<Export>, R"({"format":"PDF"})", "unknown variant `PDF`, expected `pdf` or `zip`"},
        {verdict<storage::Usage>, R"({"plan_id":""})",
         "unknown field `plan_id`, expected `draft_id`"},
        {verdict<experience::Read>, R"({"after":1.5})",
         "invalid type: floating point `1.5`, expected u64"},
        {verdict<rsi::policy::PolicyQuery>, R"({"evidence_guide_version":"paper-homework"})",
         "unknown variant `paper-homework`, expected `paper-homework/1` or `paper-homework/2`"},
    };
    // The input is printed on failure, because the table entries have no names of their own.
    for (const auto& [read, text, expected] : cases) {
        EXPECT_EQ(read(text), expected) << text;
    }
}

// Reading checks types, not published limits. The schema of Style allows an ink thickness from -2
// to 2 and that of a package name asks for at least one character, yet 9 and an empty name are
// both read, so code that receives a Save must not assume those limits hold.
TEST(ToolArguments, PublishedBoundsAreLeftToTheTools) {
    EXPECT_EQ(verdict<Export>(R"({"draft_id":"d","export_blur_px":5})"), "ok");
    EXPECT_EQ(verdict<Save>(R"({"markdown":"","tex_packages":[""],"style":{"ink_thickness":9}})"),
              "ok");
}

// An array fills the fields in order: `[0,[10,20],[900,25]]` gives row 0, left 10,20 and right
// 900,25. A package written as `["mine"]` is thus a custom package with one field, whereas the
// bare string "built-in" stays a string.
TEST(ToolArguments, NestedRecordsReadAlikeFromObjectsAndArrays) {
    const Save by_key = must(arguments<Save>(R"({"markdown":"",
        "paper_guides":[{"row":0,"left":[10,20],"right":[900,25]}],
        "tex_packages":["built-in",{"custom":"mine"}]})"));
    const Save by_position = must(arguments<Save>(R"({"markdown":"",
        "paper_guides":[[0,[10,20],[900,25]]], "tex_packages":["built-in",["mine"]]})"));
    for (const Save& save : {by_key, by_position}) {
        EXPECT_EQ(save.paper_guides, (std::vector<Guide>{{0, {10, 20}, {900, 25}}}));
        EXPECT_EQ(save.tex_packages, (std::vector<markdown::TexPackageChoice>{
                                         "built-in", markdown::CustomTexPackage{"mine"}}));
    }
}

// The lambda returns the optional itself, so the checks ask whether a list was given, not whether
// it has entries. Absent and null both give no value; `[]` gives a list with nothing in it.
TEST(ToolArguments, AnEmptyListIsNotAnAbsentOne) {
    const auto ids = [](std::string_view text) {
        return must(arguments<Export>(text)).applied_experience_ids;
    };
    EXPECT_FALSE(ids(R"({"draft_id":"d"})"));
    EXPECT_FALSE(ids(R"({"draft_id":"d","applied_experience_ids":null})"));
    EXPECT_TRUE(ids(R"({"draft_id":"d","applied_experience_ids":[]})"));
}

// The font and size are kept beside the style as optionals, so that a caller can tell a named
// value from a default.
TEST(ToolArguments, ANamedFontAndSizeStayApartFromTheStyle) {
    const auto named =
        must(arguments<CreationStyle>(R"({"font":"mine","font_size":20,"paper":"grid","seed":7})"));
    EXPECT_EQ(named.font, "mine");
    EXPECT_EQ(named.font_size, 20);
    // Equality with a Style that sets just paper and seed shows that "mine" and 20 were not copied
    // into the style as well.
    EXPECT_EQ(named.style, (Style{.paper = Paper::Grid, .seed = 7}));

    const auto bare = must(arguments<CreationStyle>("{}"));
    EXPECT_FALSE(bare.font || bare.font_size);
    // A seed that is not given is filled in anew at each reading, so two readings of the same
    // empty object must differ. Tests that compare whole styles have to name a seed.
    EXPECT_NE(bare.style.seed, must(arguments<CreationStyle>("{}")).style.seed);
}

// Preview writes its unset fields as null: 15 of its 17 entries are null when just the draft is
// named. NaturalLine likewise keeps `scale_percent`, but Guide drops its fourth field when that is
// unset, so the two cannot share one rule for empty fields.
TEST(ToolArguments, RecordedRequestsKeepTheirNullsButNotAnEmptyVia) {
    const json::Value preview = json::to_value(must(arguments<Preview>(R"({"draft_id":"d"})")));
    EXPECT_EQ(preview.size(), 17U);
    EXPECT_EQ(std::count(preview.begin(), preview.end(), nullptr), 15);
    EXPECT_EQ(json::dump(json::to_value(NaturalLine{{1, 2}, {3, 4}})),
              R"({"end":[3,4],"scale_percent":null,"start":[1,2]})");
    EXPECT_EQ(json::dump(json::to_value(Guide{1, {2, 3}, {4, 5}})),
              R"({"left":[2,3],"right":[4,5],"row":1})");
}

}  // namespace
}  // namespace talvine::mcp
