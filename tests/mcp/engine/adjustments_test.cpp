/*
 * Sends glyph adjustment requests through the engine and checks what the draft then holds. Each
 * test creates a draft, passes JSON through adjust_json, and reads back the stored adjustments,
 * the page layout or the newest edit note. Geometry is checked by applying a stored adjustment to
 * a laid-out glyph, so the layout must give positions from before the edits. The last test sends
 * requests that must be turned down and checks that the revision has not moved.
 */
#include "base/base64.hpp"
#include "core/export/png.hpp"
#include "mcp/engine/engine_fixture.hpp"

namespace talvine::mcp::engine {
namespace {

class GlyphAdjustments : public EngineTest {
protected:
    // JSON that does not parse or does not fit inputs::Nudge fails inside must, here or in adjust.
    // Only a refusal by adjust_glyphs itself comes back in the Result for a test to examine.
    Result<adjustments::Adjusted> adjust_json(const char* arguments) {
        return adjust(must(json::parse(arguments)));
    }
    std::vector<LayoutGlyph> glyphs() {
        return must(render_fine_page(must(page_inputs(state, at(), section())), 1, {})).glyphs;
    }
    // The stored edits are dereferenced unchecked, so an adjustment must have been saved before
    // this is called.
    AdjustmentMap saved() const {
        return adjustment_map(must(drafts::glyph_edits_at(at(), section()))->adjustments);
    }
    json::Value last_note() {
        return must(json::parse(must(
            db.query_one<std::string>("SELECT details FROM edit_notes ORDER BY revision DESC"))));
    }
};

TEST_F(GlyphAdjustments, ARequestChangesOnlyWhatItNames) {
    create("天地玄黄");
    // Thickness and softness are given in pixels and stored in tenths: -2 becomes -20 and 0.3
    // becomes 3. The mixed-case colour shows that hex digits are read in either case.
    must(adjust_json(R"({"ids":[0,1], "dx":4, "color":"#Ff0000", "thickness":-2, "softness":0.3,
        "opacity_ramp":[[0,100],[100,20]], "shape":{"shear_degrees":5,"top_width_percent":90}})"));
    const Adjustment both = saved().at(0);
    EXPECT_EQ(both.thickness, -20);
    EXPECT_EQ(both.color, (std::array<std::uint8_t, 3>{255, 0, 0}));

    // Glyph 1 keeps the dx of 4 that this request leaves out. The inherited colour, the flat ramp
    // at 100 and the unsheared, full-width shape are neutral values, which return their fields to
    // the defaults instead of being stored.
    const auto adjusted = must(adjust_json(R"({"ids":[1], "expected_texts":["地"], "dy":7,
        "color":"inherit", "opacity_ramp":[[0,100],[100,100]], "note":"lower",
        "shape":{"shear_degrees":0,"top_width_percent":100}})"));
    // Creating the draft makes revision 1, and the two adjustments make 2 and 3.
    EXPECT_EQ(adjusted.revision, 3u);
    EXPECT_EQ(saved().at(0), both);
    EXPECT_EQ(saved().at(1),
              (Adjustment{.id = 1, .dx = 4, .dy = 7, .thickness = -20, .softness = 3}));
    EXPECT_EQ(last_note()["note"], "lower");
    // The note records the request, not the outcome: dx was not named, so it is null although
    // glyph 1 still has 4.
    EXPECT_TRUE(last_note().at("dx").is_null());
}

TEST_F(GlyphAdjustments, AShapeScalesTheTopEdgeAndKeepsTheBottomOne) {
    create("国");
    must(adjust_json(R"({"ids":[0], "shape":{"shear_degrees":0,"top_width_percent":80}})"));
    const LayoutGlyph glyph = glyphs().front();
    const Quad before = paper_quad(glyph, nullptr);
    const Quad after = paper_quad(glyph, &saved().at(0));
    // Corners run clockwise from the top left, so 0 to 1 is the top edge and 2 is the bottom
    // right.
    EXPECT_NEAR(after[1][0] - after[0][0], 0.8 * glyph.width, 0.01);
    EXPECT_NEAR(after[0][1], before[0][1], 0.01);
    EXPECT_NEAR(after[2][0], before[2][0], 0.01);
    EXPECT_NEAR(after[2][1], before[2][1], 0.01);
}

TEST_F(GlyphAdjustments, PlacingTheCentreCountsFromWhereTheGlyphsAreNow) {
    create("天地");
    // This puts glyph 1 out of line first. The joint move must start from there and shift both
    // glyphs alike, which leaves their dy values 100 apart.
    must(adjust_json(R"({"ids":[1], "dy":100})"));
    must(adjust_json(R"({"ids":[0,1], "place_center":[400,600]})"));
    const PaperPoint first = placement_transform(glyphs()[0], &saved().at(0), {});
    const PaperPoint second = placement_transform(glyphs()[1], &saved().at(1), {});
    EXPECT_NEAR((first[0] + second[0]) / 2, 400, 0.5);
    EXPECT_NEAR((first[1] + second[1]) / 2, 600, 0.5);
    EXPECT_EQ(saved().at(1).dy - saved().at(0).dy, 100);
}

TEST_F(GlyphAdjustments, AWholeDrawingMovesWithItsDetails) {
    // A long stroke, and a small mark apart from it, which is taken for a label.
    RgbaImage sketch(600, 400, kOpaqueWhite);
    // The stroke covers columns 20 to 23 of rows 20 to 379, and the mark is 12 by 14 pixels at
    // column 400, far enough away to become a part of its own.
    for (std::uint32_t y = 20; y < 380; ++y) {
        std::ranges::fill(sketch.row(y).subspan(20, 4), kOpaqueBlack);
        if (y < 34) std::ranges::fill(sketch.row(y).subspan(400, 12), kOpaqueBlack);
    }
    create("图\n![](data:image/png;base64," + base64_encode(must(exporting::encode_png(sketch))) +
           ")");
    const std::vector<LayoutGlyph> page = glyphs();
    const LayoutGlyph head = *std::ranges::find_if(page, &LayoutGlyph::is_drawing);
    // Each part of a drawing carries the ID of its head in illustration, the head included. With a
    // single part, the test could not tell a whole move from a plain one.
    const std::size_t parts = std::ranges::count(page, head.id, &LayoutGlyph::illustration);
    ASSERT_GT(parts, 1u);

    const json::Value request{
        {"ids", {head.id}}, {"whole_drawing", true}, {"place_center", {400, 700}}};
    EXPECT_EQ(must(adjust(request)).count, parts);
    const AdjustmentMap moved = saved();
    EXPECT_NEAR(placement_transform(head, &moved.at(head.id), {})[1], 700, 0.5);
    // An equal dy in every part keeps their vertical distances as they were drawn.
    for (const auto& [glyph_id, adjustment] : moved)
        EXPECT_EQ(adjustment.dy, moved.at(head.id).dy);
    EXPECT_EQ(last_note()["drawing_id"], head.id);
    EXPECT_EQ(last_note()["ids"].size(), parts);
}

TEST_F(GlyphAdjustments, ARefusedRequestSavesNothing) {
    create("天地玄黄");
    // Several cases sit right at a limit: an angle of 46, a top width of 79, a thickness of 0.15
    // that is no whole number of tenths, and x = 794, the first column beyond the page.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"ids":[1,1], "dx":1})", "Choose 1..32 distinct"},
        {R"({"ids":[0], "whole_drawing":true, "place_center":[1,1], "opacity":5})",
         "whole_drawing requires"},
        {R"({"ids":[0], "whole_drawing":true, "place_center":[1,1]})", "Select one native diagram"},
        {R"({"ids":[0], "expected_texts":[""], "dx":1})", "Supply one nonempty expected text"},
        {R"({"ids":[0,1], "expected_texts":["天","天"], "dx":1})", "Glyph text mismatch at ID 1;"},
        {R"({"ids":[0]})", "Supply at least one adjustment"},
        {R"({"ids":[0], "angle":46})", "Invalid glyph adjustment"},
        {R"({"ids":[0], "shape":{"shear_degrees":0,"top_width_percent":79}})", "Invalid glyph"},
        {R"({"ids":[0], "thickness":0.15})", "Expected -2..2 pixels"},
        {R"({"ids":[0], "opacity_ramp":[[50,0],[50,0]]})", "opacity_ramp requires"},
        {R"({"ids":[0], "color":"red"})", "ink must be #RRGGBB"},
        {R"({"ids":[0,99], "dx":1})", "Glyph not on this page"},
        {R"({"ids":[0], "place_center":[794,0]})", "Target outside the page"},
        {R"({"ids":[0], "place_center":[1,1], "dx":1})", "Use place_center separately"},
        {R"({"ids":[0], "target_quad":[[0,0],[40,0],[40,40],[0,40]], "angle":1})",
         "Use natural_line or target_quad separately from"},
        {R"({"ids":[0], "natural_line":{"start":[5,5],"end":[5,5]}, "dx":1})",
         "Use natural_line or target_quad separately from"},
        {R"({"ids":[0], "target_quad":[[0,0],[790,0],[790,1000],[0,1000]]})", "Shape exceeds"},
    };
    for (const auto& [arguments, start] : cases) {
        const std::string text = refusal(adjust_json(arguments));
        EXPECT_TRUE(text.starts_with(start)) << arguments << ": " << text;
    }
    // One check after the loop is enough, since a save by any of the cases would have raised the
    // revision.
    EXPECT_EQ(at().revision, 1u);
}

}  // namespace
}  // namespace talvine::mcp::engine
