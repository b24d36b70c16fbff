/*
 * Checks that documents kept as JSON text survive being read and written again. `restored` reads
 * the text directly and returns either the rewritten text or the refusal, so one table form serves
 * unchanged, completed and damaged documents alike. The string constants are pieces from which
 * both inputs and expected outputs are put together. The last test compares the stored form of a
 * layout with the form used in replies.
 */
#include <gtest/gtest.h>

#include <limits>

#include "mcp/inputs/paper_layout.hpp"
#include "mcp/inputs/reading.hpp"
#include "mcp/inputs/rsi_documents.hpp"
#include "mcp/inputs/style.hpp"

namespace talvine::mcp {
namespace {

using namespace test;

// Ends with a comma so that the sheet can follow directly. It stands apart because an input may
// leave the scene out, while the output has to contain it.
const std::string kScene = R"("scene":"photographed","scene_source":"legacy",)";
const std::string kSheet = R"("width":800,"height":1100,"ruled":true,"line_spacing":56.1,)"
                           R"("left":1,"right":2,"top":3,"bottom":4)";
const std::string kNine = "[0.1,1.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0]";
const std::string kRules = R"({"execution":"e","review":"r","selection":"s","experiment":"x",)"
                           R"("max_steps":8,"allowed_edit_tools":["adjust_glyphs"],)"
                           R"("compare_before_select":true})";
const std::string kDecision =
    R"({"decision_id":"t/1","task_id":"t","expected_step":0,"revision":1,)"
    R"("action":"stop","reason":"why","review_ids":[],"tool":null,)"
    R"("instruction":null,"result_revision":null})";
// Joins the rules and the decision into one text. Strings at this level are built in the order
// they are defined, so both pieces have to stay above this one.
const std::string kTask =
    R"({"task_id":"t","draft_id":"d","objective":"o","decision_provider":"p",)"
    R"("policy_id":"v","rules":)" +
    kRules +
    R"(,"start_revision":1,"candidate_revisions":[1],)"
    R"("selected_revision":null,"status":"stopped","step":1,"decisions":[)" +
    kDecision + "]}";
const std::string kAdjustments = R"({"key":"k","glyphs":[{"id":1,"dx":-12,"dy":0,"scale":100,)"
                                 R"("angle":-45,"opacity":100,"color":null,"thickness":0,)"
                                 R"("softness":0}]})";

// The texts are compared character by character, so field order and number form count: 2.0 must
// not come back as 2. The first layout names no guided rows or photo size and must not gain them,
// while the second sets them and must keep them. The seed is the largest 32-bit value.
TEST(StoredDocuments, AreWrittenBackUnchanged) {
    const std::pair<std::string (*)(std::string_view), std::string> cases[] = {
        {restored<inputs::Style>,
         R"({"font":"f","paper":"dots","ink":"#000000","ink_thickness":-0.5,)"
         R"("transparent_background":true,"font_size":20,"homework":true,)"
         R"("relaxed_handwriting":false,"math_writing_style":"loose",)"
         R"("illustration_uses_pen":true,"seed":4294967295})"},
        {restored<PaperLayout>, "{" + kScene + kSheet +
                                    R"(,"projection":{"Rotated":{"angle":0.02,)"
                                    R"("photo_center":[1.5,2.0],"layout_center":[3.0,4.0]}}})"},
        {restored<PaperLayout>,
         "{" + kScene + kSheet +
             R"(,"projection":{"Rulings":{"first":1.0,"step":2.0,"layout_edges":[0.0,9.0],)"
             R"("columns":)" +
             kNine + R"(,"rows":[{"edges":[0.0,9.0],"heights":)" + kNine +
             R"(}]}},"guided":true,"guided_rows":true,"photo_size":[4032,3024]})"},
        {restored<Adjustments>, kAdjustments},
        {restored<rsi::Task>, kTask},
        {restored<rsi::policy::Policy>,
         R"({"policy_id":"v","parent_policy_id":null,"source_task_ids":[],"rules":)" + kRules +
             "}"},
    };
    for (const auto& [read, text] : cases) {
        EXPECT_EQ(read(text), text);
    }
}

// Older or shorter forms are read and then written in full. A style with just a seed gains its
// defaults, and its null `relaxed_handwriting` disappears. A layout without a scene gets
// "photographed" and "legacy", loses the unknown `extra`, and does not write a false `guided`. In
// the array form of an adjustment, the null thickness and the softness missing at the end both
// become 0.
TEST(StoredDocuments, SparseAndPositionalFormsAreCompleted) {
    const ReadingCase cases[] = {
        {restored<inputs::Style>, R"({"seed":1,"relaxed_handwriting":null})",
         R"({"font":"晴川手书.ttf","paper":"plain","ink":"#302c30","transparent_background":false,)"
         R"("font_size":34,"homework":false,"math_writing_style":"neat","seed":1})"},
        {restored<PaperLayout>, R"({"extra":[1],"projection":null,"guided":false,)" + kSheet + "}",
         "{" + kScene + kSheet + "}"},
        {restored<PaperLayout>, R"(["photographed","legacy",800,1100,true,56.1,1,2,3,4])",
         "{" + kScene + kSheet + "}"},
        {restored<Adjustments>, R"(["k",[[1,-12,0,100,-45,100,null,null]]])", kAdjustments},
        {restored<rsi::Decision>,
         R"({"reason":"why","action":"stop","revision":1,"expected_step":0,"task_id":"t",)"
         R"("extra":1,"decision_id":"t/1"})",
         kDecision},
        {restored<rsi::Task>,
         R"(["t","d","","o","p","v",)" + kRules + R"(,1,[1],null,"stopped",1,[)" + kDecision + "]]",
         kTask},
    };
    for (const auto& [read, text, expected] : cases) {
        EXPECT_EQ(read(text), expected);
    }
}

// Here the text is read without first becoming a JSON value, which is why a key given twice can
// still be noticed.
TEST(StoredDocuments, DamageIsReported) {
    const ReadingCase cases[] = {
        {restored<inputs::Style>, R"({"Font":""})",
         "unknown field `Font`, expected one of `font`,"},
        {restored<inputs::Style>, R"({"seed":1,"seed":1})", "duplicate field `seed` at line 1"},
        {restored<PaperLayout>, "{}", "missing field `width` at line 1"},
        {restored<PaperLayout>, R"({"projection":"Rotated"})", "invalid type: "},
        {restored<PaperLayout>, R"({"projection":{"Rulings":[1]}})",
         "invalid length 1, expected struct variant PaperProjection::Rulings with 5 elements"},
        {restored<Adjustment>, "[1,0,0,100,0,100]",
         "invalid length 7, expected struct Adjustment with 11 elements"},
        {restored<rsi::Decision>, "[]", "invalid type: sequence, expected struct Decision"},
        {restored<rsi::Decision>, R"({"revision":-1})", "missing field `decision_id`"},
        {restored<rsi::Task>, R"({"rules":{"notes":""}})",
         "unknown field `notes`, expected one of"},
    };
    for (const auto& [read, text, start] : cases) {
        // Compares just the beginning, so position details and long lists of names after it may
        // change. A message shorter than the expected start fails too.
        EXPECT_EQ(read(text).substr(0, start.size()), start);
    }
}

// The nearest float to 56.1 is 56.099998474121094 when widened to a double. Stored text keeps the
// short form, which reads back as the same float, while replies show the widened number.
TEST(StoredDocuments, ALayoutIsStoredShortRepliedWideAndNeverStoredUnreadable) {
    PaperLayout layout{.line_spacing = 56.1F};
    EXPECT_NE(must(stored_text(layout)).find(R"("line_spacing":56.1,)"), std::string::npos);
    EXPECT_EQ(json::dump(json::to_value(layout)["line_spacing"]), "56.099998474121094");

    // JSON has no way to write NaN, so storing has to fail rather than leave a text that could not
    // be read again.
    layout.projection = imaging::Rotated{.angle = std::numeric_limits<float>::quiet_NaN()};
    EXPECT_FALSE(stored_text(layout));
}

}  // namespace
}  // namespace talvine::mcp
