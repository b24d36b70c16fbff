/*
 * Exercises fine glyph edits from parsing to storage: pages and edit sets are read from JSON,
 * changed through a history and written back as drafts. The helpers begin with valid JSON and
 * replace a few members, so a refusal can be traced to the member that changed. Results are then
 * compared as values, as error messages or as exact JSON text. The history tests share no state,
 * since each builds its own FineEditHistory and addresses it by text and layout key together.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "desk/model/json_literal.hpp"
#include "desk/models/fine_edit_history.hpp"
#include "desk/models/ink_page.hpp"
#include "desk/services/fine_draft.hpp"

namespace talvine::desk {
namespace {

using test::jsonOf;
using test::messageOf;
using test::must;

// A page needs a well-formed key: these 64 characters are accepted, while the "AA" tried below is
// refused.
const QString kKey(64, 'a');
const QString kOtherKey(64, 'b');

/// A valid object whose members are then replaced by `changes`.
json::Ordered changed(std::string_view valid, std::string_view changes) {
    // `changes` is a bare member list, so the braces are added here: `"dx":5` becomes `{"dx":5}`.
    // A member that already exists is overwritten, and a new one is added.
    json::Ordered object = jsonOf(valid);
    object.update(jsonOf(fmt::format("{{{}}}", changes)));
    return object;
}

Outcome<FinePage> finePage(std::string_view changes) {
    // The two glyphs have the IDs 3 and 4, which the illustration lists further down refer to.
    // Literal braces are doubled because fmt::format reads single ones as placeholders.
    return FinePage::fromJson(changed(
        fmt::format(R"({{"key":"{}","atlas":"","glyphs":[[3,-1,2,5,5,0,0,9],[4,1,2,5,5,5,0,9]]}})",
                    kKey.toStdString()),
        changes));
}

Outcome<FineEdits> editsOfOneGlyph(std::string_view changes) {
    // Starting from a serialised empty set leaves the pushed glyph as the sole adjustment, so an
    // error can only come from it.
    json::Ordered set = FineEdits{kKey}.toJson();
    set["glyphs"].push_back(
        changed(R"({"id":1,"dx":0,"dy":0,"scale":100,"angle":0,"opacity":100})", changes));
    return FineEdits::fromJson(set);
}

// Moves glyph 1 and returns whether the history took the change. A `dx` of 0 equals the default
// adjustment, so it stands for an untouched glyph. The span points at a local, which lives until
// apply returns.
bool move(FineEditHistory& history, int dx, const QString& text = "text") {
    const FineAdjustment change{.id = 1, .dx = dx};
    return history.apply(text, kKey, {&change, 1}, std::nullopt);
}

TEST(InkPage, OptionalLayersAreLenientAndThePaperIsNot) {
    // Bytes that are a plain picture are a success without an ink page, unlike the broken JSON
    // below, which is an error.
    EXPECT_EQ(must(InkPage::fromPacket("\x89PNG")), nullptr);
    // In turn: no paper, JSON cut short, paper that is not base64, and an empty paper beside an
    // empty fine object.
    for (const char* broken : {"{}", "{", R"({"paper":"*"})", R"({"paper":"","fine":{}})"}) {
        EXPECT_FALSE(InkPage::fromPacket(broken)) << broken;
    }
    // Both lengths are multiples of four and so valid base64; only the size tells them apart. At
    // 4100 characters the EXIF is dropped, yet the page is still read.
    for (const int length : {4096, 4100}) {
        const InkPagePtr page =
            must(InkPage::fromPacket(R"({"paper":"QQ==","ink":null,"fine":1,"camera_exif":")" +
                                     QByteArray(length, 'A') + "\"}"));
        // "QQ==" is base64 for the single letter A. A null `ink` and a numeric `fine` just leave
        // their layers unset.
        EXPECT_EQ(page->paper, "A");
        EXPECT_FALSE(page->ink || page->fine);
        EXPECT_EQ(page->cameraExif.has_value(), length == 4096);
    }
}

TEST(FinePage, BrokenInvariantsAreRefused) {
    // One source range for two glyphs is refused, as the counts must match. The glyph rows fail by
    // having seven numbers instead of eight, a fraction, a zero where the valid rows have a
    // positive extent, and a repeated ID. A page without glyphs is valid, and messageOf gives "ok"
    // for a success.
    const std::pair<const char*, const char*> cases[] = {
        {R"("key":"AA")", "Invalid fine edit page"},
        {R"("source_ranges":[[0,1]])", "Invalid fine edit page"},
        {R"("glyphs":[[1,0,0,1,1,0,0]])", "Invalid fine edit glyph"},
        {R"("glyphs":[[1,10.5,0,1,1,0,0,0]])", "Invalid fine edit glyph"},
        {R"("glyphs":[[1,0,0,0,1,0,0,0]])", "Invalid fine edit bounds"},
        {R"("glyphs":[[7,0,0,1,1,0,0,0],[7,0,0,1,1,0,0,0]])", "Duplicate glyph IDs"},
        {R"("glyphs":[])", "ok"},
    };
    for (const auto& [changes, message] : cases) {
        EXPECT_EQ(messageOf(finePage(changes)), message) << changes;
    }
}

// Glyph 4 is in both illustrations and takes 10, the later one in the JSON; were the names sorted
// as text, "10" would come before "9" and 9 would win. The incomplete range `[1]` and the short
// rollback key become empty values instead of failing the page.
TEST(FinePage, GlyphsTakeTheirRangeAndTheLastIllustrationListed) {
    const FinePage page = must(finePage(R"("source_ranges":[[2,5],[1]],"rollback_key":"short",
                                           "illustrations":{"9":[3,4],"10":[4]})"));
    EXPECT_EQ(page.glyphs[0].sourceRange, (SourceRange{2, 5}));
    EXPECT_EQ(page.glyphs[1].sourceRange, std::nullopt);
    EXPECT_EQ(page.glyphs[0].illustration, 9);
    EXPECT_EQ(page.glyphs[1].illustration, 10);
    EXPECT_EQ(page.rollbackKey, std::nullopt);
}

TEST(FineEdits, ValuesOutOfRangeAreRefused) {
    // 4294967296 is 2 to the power of 32, which would wrap to a harmless 0 if it were narrowed to
    // 32 bits before the range check. The first warp has seven numbers instead of eight, and the
    // ramp has both its stops at position 40.
    const std::pair<const char*, const char*> cases[] = {
        {R"("scale":49)", "Invalid fine adjustment"},
        {R"("angle":46)", "Invalid fine adjustment"},
        {R"("thickness":21)", "Invalid fine adjustment"},
        {R"("dx":4294967296)", "Invalid fine adjustment"},
        {R"("color":[256,0,0])", "Invalid fine edit color"},
        {R"("warp":[1,0,0,0,1,0,0])", "Invalid fine edit transform"},
        {R"("warp":[65536,0,0,0,1,0,0,0])", "Invalid fine edit transform"},
        {R"("opacity_ramp":[[40,100],[40,0]])", "Invalid fine edit opacity ramp"},
    };
    for (const auto& [changes, message] : cases) {
        EXPECT_EQ(messageOf(editsOfOneGlyph(changes)), message) << changes;
    }
}

TEST(FineEdits, JsonKeepsItsOrderAndWritesTheWarpAsReals) {
    // Glyph 5 stays ahead of glyph 2, so the order is that of insertion, not of the IDs. Members
    // follow the writer's order, not the input's: `color` is read early and written last. An unset
    // colour is written as null, while an unset ramp, softness or warp is left out.
    FineEdits edits = must(editsOfOneGlyph(R"("id":5,"color":[255,0,0],"softness":-3,
        "warp":[1,0,0,0,1,0,0,0.5],"opacity_ramp":[[0,100],[100,0]])"));
    edits.adjustments.set({.id = 2, .dy = 1});
    EXPECT_EQ(json::dump(edits.toJson()["glyphs"]),
              R"([{"id":5,"dx":0,"dy":0,"scale":100,"angle":0,"opacity":100,)"
              R"("opacity_ramp":[[0,100],[100,0]],"softness":-3,)"
              R"("warp":[1.0,0.0,0.0,0.0,1.0,0.0,0.0,0.5],"color":[255,0,0]},)"
              R"({"id":2,"dx":0,"dy":1,"scale":100,"angle":0,"opacity":100,"color":null}])");
}

TEST(FineEditHistory, UndoesToAnEmptySetAndRedoes) {
    FineEditHistory history;
    // Moving by 0 changes nothing, so no step is recorded; the same holds for repeating the move
    // by 5.
    EXPECT_FALSE(move(history, 0));
    EXPECT_TRUE(move(history, 5));
    EXPECT_FALSE(move(history, 5));
    EXPECT_FALSE(history.canStep("other text", kKey, false));
    EXPECT_FALSE(history.canStep("text", kOtherKey, false));

    EXPECT_TRUE(history.step("text", kKey, false));
    // Undoing the first change leaves an empty set for the text, not a missing one, so forText can
    // still be dereferenced.
    EXPECT_TRUE(history.forText("text")->adjustments.empty());
    EXPECT_TRUE(history.step("text", kKey, true));
    EXPECT_EQ(history.adjustmentsFor(kKey).of(1).dx, 5);

    // A new change after an undo discards the redo branch. Moving back to 0 then counts as a
    // change, and the glyph leaves the set because its adjustment is the default again.
    history.step("text", kKey, false);
    move(history, 7);
    EXPECT_FALSE(history.canStep("text", kKey, true));
    EXPECT_TRUE(move(history, 0));
    EXPECT_TRUE(history.adjustmentsFor(kKey).empty());
}

TEST(FineEditHistory, KeepsFiftyStepsOfOneText) {
    FineEditHistory history;
    const auto undoSteps = [&](const QString& text) {
        // Steps are counted on a copy, so the history itself keeps its position.
        FineEditHistory copy = history;
        int steps = 0;
        while (copy.step(text, kKey, false))
            ++steps;
        return steps;
    };
    // Each of the 51 moves differs from the one before and is recorded, but only 50 can be undone.
    // An edit of another text starts a count of its own.
    for (int dx = 1; dx <= 51; ++dx)
        move(history, dx);
    EXPECT_EQ(undoSteps("text"), 50);
    move(history, 1, "new text");
    EXPECT_EQ(undoSteps("new text"), 1);
}

TEST(FineEditHistory, RefusesMoreGlyphsThanTheEngineTakes) {
    std::vector<FineAdjustment> changes;
    // The loop includes its upper bound and so builds 10,001 changes, one too many. Taking one
    // away gives exactly 10,000, which is accepted, and the refused call has not spoilt the
    // history.
    for (int id = 0; id <= 10'000; ++id)
        changes.push_back({.id = id, .dx = 1});
    FineEditHistory history;
    EXPECT_FALSE(history.apply("text", kKey, changes, std::nullopt));
    changes.pop_back();
    EXPECT_TRUE(history.apply("text", kKey, changes, std::nullopt));
}

TEST(FineDraft, TheExtensionRestoresWhatAnOlderVersionDropped) {
    FineEdits edits = must(editsOfOneGlyph(R"("opacity_ramp":[[0,100],[100,0]])"));
    edits.rollbackKey = kOtherKey;
    const FineDraft draft = FineDraft::encode(edits, nullptr);
    EXPECT_TRUE(FineDraft::read(draft.map, "") == edits);

    // Imitates a draft whose layout key and ramp were lost on saving. The map alone no longer
    // equals the edits, but together with the extension it does.
    json::Ordered older = draft.map;
    older.erase("layoutKey");
    older["glyphs"][0].erase("opacity_ramp");
    EXPECT_TRUE(FineDraft::read(older, draft.extension.value()) == edits);

    // Ramps are stored by glyph ID, and this turns the first stop from [0,100] into [0,50]. The
    // altered extension is ignored as a whole, so the result is what the map alone gives.
    json::Ordered tampered = jsonOf(*draft.extension);
    tampered["ramps"]["1"]["value"][0][1] = 50;
    EXPECT_TRUE(FineDraft::read(older, json::dump(tampered)) == must(FineEdits::fromJson(older)));

    // The extension belongs to the map it was written with. Once a glyph has moved in the map, the
    // old extension is no longer applied, even though it is intact.
    older["glyphs"][0]["dx"] = 9;
    EXPECT_TRUE(FineDraft::read(older, *draft.extension) == must(FineEdits::fromJson(older)));
}

}  // namespace
}  // namespace talvine::desk
