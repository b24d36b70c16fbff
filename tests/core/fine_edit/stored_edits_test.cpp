/*
 * Checks how stored glyph adjustments are read and bounded, how the key beside them is hashed, and
 * how that key leads back to the level they were made at. with_edits_at computes a key from a
 * text, parameters and a level, and select_fine_level must then find the level again from the key.
 * The expected hashes are spelled out byte by byte, so a change to the hashed string shows here
 * before it orphans stored edits. The tests share two constant parameter sets and no mutable
 * state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/sha256.hpp"
#include "core/fine_edit/adjustments.hpp"
#include "core/fine_edit/level.hpp"

namespace talvine::fine_edit {
namespace {

using namespace std::string_literals;

const Parameters kNeat;
const Parameters kLoose{.math_writing_style = MathWritingStyle::loose};

// Wraps one glyph in a document and gives back what was read, or nothing when the parser refuses.
// The key "k" is accepted here although is_valid wants a longer one: reading and validity are
// separate checks.
std::optional<Adjustment> parse_one(const std::string& glyph) {
    const auto edits = parse_adjustments_json(R"({"key":"k","glyphs":[)" + glyph + "]}");
    return edits ? std::optional(edits->glyphs.at(0)) : std::nullopt;
}

// The key is computed after fine_edit is switched on and before any edits are stored. The
// parameters come by value, so the shared constants stay as they are.
Parameters with_edits_at(FineLevel level, std::string_view text, Parameters parameters) {
    parameters.fine_edit = true;
    parameters.fine_edits = Adjustments{compute_fine_key(text, parameters, level)};
    return parameters;
}

TEST(Adjustments, AreReadAsObjectsOrArrays) {
    const Adjustment moved{.id = 7, .dx = 5, .dy = -3};
    EXPECT_EQ(parse_one(R"({"id":7,"dx":5,"dy":-3,"scale":100,"angle":0,"opacity":100})"), moved);
    EXPECT_EQ(parse_one("[7,5,-3,100,0,100,null,null]"), moved);
    // In the array form the place alone tells the field: id, dx, dy, scale, angle, opacity, the
    // ramp, the three-number field, thickness, softness, warp. The last three warp numbers equal
    // the defaults of Warp, so five are enough in the expected value.
    EXPECT_EQ(parse_one("[1,2,3,4,5,6,[[7,8],[9,10]],[11,12,13],14,15,[1,0,0.5,0,1,0,0,0]]"),
              (Adjustment{1,
                          2,
                          3,
                          4,
                          5,
                          6,
                          OpacityRamp{{{7, 8}, {9, 10}}},
                          {{11, 12, 13}},
                          14,
                          15,
                          Warp{1, 0, 0.5, 0, 1}}));
    // Refused in turn: seven entries, a fraction for an integer, a scale of 256, nine entries, a
    // warp of seven numbers, and an unknown member.
    for (const char* glyph :
         {"[7,5,-3,100,0,100,null]", "[7,1.0,-3,100,0,100,null,null]",
          "[7,5,-3,256,0,100,null,null]", "[7,5,-3,100,0,100,null,null,null]",
          "[7,5,-3,100,0,100,null,null,0,0,[1,0,0,0,1,0,0]]",
          R"({"id":7,"dx":5,"dy":-3,"scale":100,"angle":0,"opacity":100,"dz":1})"}) {
        EXPECT_FALSE(parse_one(glyph)) << glyph;
    }
}

TEST(Adjustments, ValidityEndsAtTheBounds) {
    // Each pair holds a value on the bound and one past it. INT32_MIN has no positive counterpart,
    // so a check through its absolute value would overflow; NAN compares false with everything, so
    // a check for "too large" alone would let it through.
    const std::pair<Adjustment, Adjustment> valid_and_not[] = {
        {{.dx = -65535}, {.dx = INT32_MIN}},
        {{.dy = 65535}, {.dy = 65536}},
        {{.scale = 50}, {.scale = 49}},
        {{.scale = 200}, {.scale = 201}},
        {{.angle = -45}, {.angle = -46}},
        {{.opacity = 0}, {.opacity = 101}},
        {{.opacity_ramp = OpacityRamp{{{49, 0}, {50, 0}}}},
         {.opacity_ramp = OpacityRamp{{{50, 0}, {50, 0}}}}},
        {{.opacity_ramp = OpacityRamp{{{0, 100}, {100, 0}}}},
         {.opacity_ramp = OpacityRamp{{{0, 101}, {100, 0}}}}},
        {{.thickness = 20}, {.thickness = 21}},
        {{.softness = -20}, {.softness = -21}},
        {{.warp = Warp{65535}}, {.warp = Warp{NAN}}},
    };
    const std::string key(64, 'A');
    for (const auto& [valid, invalid] : valid_and_not) {
        EXPECT_TRUE((Adjustments{key, {valid}}.is_valid()));
        // One bad entry after a good one must spoil the whole set.
        EXPECT_FALSE((Adjustments{key, {valid, invalid}}.is_valid()));
    }
    // The entries are default-made and so share one id, which means that repeated ids do not make
    // a set invalid.
    EXPECT_TRUE((Adjustments{key, std::vector<Adjustment>(10'000)}.is_valid()));
    EXPECT_FALSE((Adjustments{key, std::vector<Adjustment>(10'001)}.is_valid()));
    EXPECT_FALSE(Adjustments{key.substr(1)}.is_valid());
    EXPECT_FALSE(Adjustments{std::string(64, 'g')}.is_valid());
}

TEST(FineKey, HashesTheLevelTheTextAndTheSettingsThatMoveGlyphs) {
    // The s suffix keeps the embedded zero bytes; a plain literal would end at the first one. Font
    // size and seed are set but leave no trace in the hashed string. The second hash is the
    // rollback key.
    EXPECT_EQ(fine_layout_key("hi", {.font_size = 9, .seed = 5}),
              (FineKeys{sha256_hex("talvine-fine-11\0hi\0\0\0"s),
                        sha256_hex("talvine-fine-3\0hi\0\0\0"s)}));
    EXPECT_EQ(fine_layout_key("", kLoose),
              FineKeys{sha256_hex("talvine-fine-19\0\0\0\0math-loose-7"s)});
    // Three setting bytes follow the text: 1, 1, 0 in this case and 0, 1, 1 in the next.
    EXPECT_EQ(fine_key_for_job("", {.first_line_indent = true, .english_spacing = true}),
              sha256_hex("talvine-fine-11\0\1\1\0"s));
    EXPECT_EQ(fine_key_for_job("", {.layout_style = LayoutStyle::homework, .monospaced = true}),
              sha256_hex("talvine-fine-11\0\0\1\1"s));
}

// The number in the prefix is not the level: level 9 hashes with 11. A command counts only as a
// whole name, so \betas leaves the tag at 3, while \pi2 raises it to 5 because a digit ends the
// name.
TEST(FineKey, OldLooseLevelsAreTaggedByTheirSymbols) {
    const std::pair<std::string, char> cases[] = {
        {"x", '3'},     {"\\betas \\sigma a / b", '3'},
        {"ω", '4'},     {"\\\\beta", '4'},
        {"β a/b", '5'}, {"⅞", '5'},
        {"\\pi2", '5'}, {"π \\Sigma", '6'},
    };
    for (const auto& [text, tag] : cases) {
        EXPECT_EQ(compute_fine_key(text, kLoose, 9),
                  sha256_hex("talvine-fine-11\0"s + text + "\0\0\0math-loose-"s + tag))
            << text;
    }
}

TEST(FineLevel, NewTextGetsTheLevelThatItsStructuresNeed) {
    const struct {
        std::string_view text;
        int neat, refined_neat, loose;
    } cases[] = {
        {"a / b", 9, 9, 17},
        {"1/2", 19, 9, 17},
        {"`\\sqrt`", 12, 12, 17},
        {"√(x)", 19, 12, 17},
        {"a/b^{2}", 19, 9, 19},
        {"⟦box:x⟧", 18, 9, 18},
        {"⟦ pmatrix: 1  0 ⟧", 19, 9, 19},
    };
    for (const auto& [text, neat, refined_neat, loose] : cases) {
        EXPECT_EQ(select_fine_level(text, kNeat), neat) << text;
        EXPECT_EQ(refine_fine_level(neat, text, kNeat), refined_neat) << text;
        EXPECT_EQ(select_fine_level(text, kLoose), loose) << text;
        // Loose text comes back to 17 from whatever level was selected, 18 and 19 included.
        EXPECT_EQ(refine_fine_level(loose, text, kLoose), 17) << text;
    }
}

TEST(FineLevel, StoredEditsBringBackTheLevelTheyWereMadeAt) {
    for (const int level : {0, 4, 10, 18, 19})
        EXPECT_EQ(select_fine_level("hi", with_edits_at(level, "hi", kNeat)), level);
    for (const int level : {9, 11, 16})
        EXPECT_EQ(select_fine_level("hi", with_edits_at(level, "hi", kLoose)), level);
    // The key was made at 10 with loose parameters, but 10 is not tried for loose text, so nothing
    // matches and the usual 17 is chosen.
    EXPECT_EQ(select_fine_level("hi", with_edits_at(10, "hi", kLoose)), 17)
        << "never a loose level";
    EXPECT_FALSE(fine_layout_key("hi", with_edits_at(1, "hi", kNeat)).rollback_key);

    Parameters edited = with_edits_at(4, "hi", kNeat);
    // Another text gives another key, so the stored one matches no level and the text is treated
    // as new. Below, the key would match, but switched-off edits are not consulted.
    EXPECT_EQ(select_fine_level("other text", edited), 9);
    edited.fine_edit = false;
    EXPECT_EQ(select_fine_level("hi", edited), 9);
}

}  // namespace
}  // namespace talvine::fine_edit
