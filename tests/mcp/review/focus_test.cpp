/*
 * Checks how edge widths are measured on paper and what is concluded from them. The first tests
 * feed made-up brightness profiles to `edge_profiles` to pin down which dips count as strokes and
 * how wide their edges are. The next passes finished samples to `analyze_paper_focus` and checks
 * status, regions and the finish comparison. The last covers the cache that keeps samples per
 * draft.
 */
#include "mcp/paper/focus.hpp"

#include <gmock/gmock.h>

#include "drawn_page.hpp"
#include "mcp/paper/edge_profile.hpp"

namespace talvine::mcp::paper::focus {
namespace {

using testing::ElementsAreArray;

/// Runs of {level, length}, the same on all three lines.
std::vector<ProfileSample> profile_of(std::vector<std::pair<std::int16_t, std::size_t>> runs) {
    // For example, {200, 5}, {100, 36}, {200, 5} gives 46 samples with a dark run from index 5 to
    // 40.
    std::vector<ProfileSample> profile;
    for (const auto& [level, length] : runs) {
        profile.insert(profile.end(), length, {level, level, level});
    }
    return profile;
}

// The cases come in pairs around a limit. A drop from 200 to 179 is 21, one short of the 22 asked
// for. A dark run of 36 samples is accepted and one of 37 is not. Edges of 22 and 44 still match,
// as one is twice the other, but 45 is too much. Two samples of paper before or after the stroke
// are too few, where five are enough.
TEST(EdgeProfile, AStrokeIsADarkeningEdgeAndAMatchingLighteningOne) {
    const struct {
        const char* name;
        std::vector<ProfileSample> profile;
        std::size_t strokes;
    } cases[] = {
        {"too faint", profile_of({{200, 5}, {179, 5}, {200, 5}}), 0},
        {"light on dark", profile_of({{100, 5}, {200, 5}, {100, 5}}), 0},
        {"widest", profile_of({{200, 5}, {100, 36}, {200, 5}}), 1},
        {"too wide", profile_of({{200, 5}, {100, 37}, {200, 5}}), 0},
        {"edges of 22 and 44", profile_of({{122, 5}, {100, 5}, {144, 5}}), 1},
        {"edges of 22 and 45", profile_of({{122, 5}, {100, 5}, {145, 5}}), 0},
        {"at the start", profile_of({{200, 2}, {100, 5}, {200, 5}}), 0},
        {"at the end", profile_of({{200, 5}, {100, 5}, {200, 2}}), 0},
    };
    for (const auto& [name, profile, strokes] : cases) {
        EXPECT_EQ(edge_profiles(profile, 22, 4).size(), strokes) << name;
    }

    // Whitening the third line leaves a dip on two lines of three, which must not count as a
    // stroke.
    auto speck = profile_of({{200, 5}, {100, 5}, {200, 5}});
    for (ProfileSample& sample : speck)
        sample[2] = 200;
    EXPECT_TRUE(edge_profiles(speck, 22, 4).empty());
}

TEST(EdgeProfile, WidthIsMeasuredSquareToTheEdge) {
    auto profile = profile_of({{200, 6},
                               {180, 1},
                               {160, 1},
                               {140, 1},
                               {120, 1},
                               {100, 6},
                               {120, 1},
                               {140, 1},
                               {160, 1},
                               {180, 1},
                               {200, 6}});
    // The level falls by 20 a sample, from 200 at index 5 to 100 at index 10. The expected width
    // of 3 therefore spans 60 of the 100 levels.
    const StrokeEdgePair upright = edge_profiles(profile, 22, 4).at(0);
    EXPECT_EQ(upright.leading_index, 5u);
    EXPECT_EQ(upright.darkest_index, 10u);
    EXPECT_EQ(upright.contrast, 100);
    EXPECT_NEAR(upright.width_px, 3, 1e-4);

    // Shifts the outer lines by two samples in opposite directions, so that the edge leans. They
    // are copied from the middle line, which is never changed, so working in place is sound; the
    // loop limits keep index - 2 and index + 2 inside the profile.
    for (std::size_t index = 2; index + 2 < profile.size(); ++index) {
        profile[index][0] = profile[index - 2][1];
        profile[index][2] = profile[index + 2][1];
    }
    // Measured along the line a leaning edge looks wider than it is. With slopes of 20 along and
    // 12.5 across, the width is 3 * 20 / 23.58, about 2.54.
    EXPECT_NEAR(edge_profiles(profile, 22, 4).at(0).width_px, 3 * 20 / std::hypot(20, 12.5), 1e-3);
}

// Puts the sample in the middle of a 200-pixel square, so column 3 lies at x = 700 and an 800 by
// 800 sheet holds four columns and four rows.
PaperEdgeSample cell(std::uint32_t column, std::uint32_t row, float width, bool horizontal = true) {
    return {{column * 200 + 100, row * 200 + 100}, column, row, 6, 3, width, horizontal};
}

std::vector<PaperEdgeSample> broad_rows(std::uint32_t rows) {
    std::vector<PaperEdgeSample> samples;
    // Fills whole rows of four: 3 rows give 12 samples and leave the bottom of the sheet
    // uncovered, 4 rows give 16 and cover it.
    for (std::uint32_t index = 0; index < 4 * rows; ++index) {
        samples.push_back(cell(index % 4, index / 4, 2.5f));
    }
    return samples;
}

TEST(PaperFocus, ClassifiesTheSheetAndNamesWhereToLook) {
    const std::vector<std::string> references{"narrower_reference", "broader_reference"};
    const struct {
        std::vector<PaperEdgeSample> samples;
        const char* status;
        std::vector<std::string> roles;
        bool finish;
    } cases[] = {
        {{}, "insufficient_edge_support", {"inspect_paper"}, false},
        {{cell(0, 0, 1), cell(1, 0, 1.4f)}, "no_clear_softening_in_samples", references, false},
        {{cell(0, 0, 1), cell(1, 0, 1.7f)}, "no_clear_softening_in_samples", references, true},
        {{cell(0, 0, 1.2f), cell(1, 0, 2)}, "broad_edges_in_samples", references, true},
        {{cell(0, 0, 1), cell(1, 0, 4, false)},
         "broad_edges_in_samples",
         {"paper_edge_sample"},
         false},
        {{cell(0, 0, 1.2f), cell(1, 0, 2.4f), cell(3, 0, 1.8f)},
         "spatial_variation",
         {"narrower_edges", "broader_edges", "between_samples"},
         true},
        {{cell(0, 0, 1.2f), cell(1, 0, 1.8f), cell(3, 0, 2.4f)},
         "spatial_variation",
         {"narrower_edges", "broader_edges", "intermediate_edges"},
         true},
        {broad_rows(3), "broad_edges_in_samples", references, false},
        {broad_rows(4), "broad_edges_across_sheet", references, false},
    };
    for (const auto& [samples, status, roles, finish] : cases) {
        const json::Value result = analyze_paper_focus({samples, 800, 800}, test::kAddress, true);
        std::vector<std::string> found;
        for (const json::Value& region : result["regions"])
            found.push_back(region["role"]);
        EXPECT_EQ(result["status"], status);
        // The regions must come in exactly this order, not merely be present.
        EXPECT_THAT(found, ElementsAreArray(roles)) << status;
        EXPECT_EQ(result.contains("png_finish_comparison"), finish) << status;
    }
}

// Drafts 0 to 31 fill the cache. Inserting 0 again replaces its value and makes it the newest, so
// adding 32 pushes out 1, by then the oldest, and leaves 2 in place.
TEST(PaperFocus, TheCacheForgetsTheDraftThatWasSampledFirst) {
    PaperEdgeCache cache;
    for (std::uint32_t draft = 0; draft < 32; ++draft)
        cache.insert(std::to_string(draft), {});
    cache.insert("0", {.width = 7});
    cache.insert("32", {});
    EXPECT_EQ(cache.find("0").value().width, 7u);
    EXPECT_FALSE(cache.find("1"));
    EXPECT_TRUE(cache.find("2"));
}

}  // namespace
}  // namespace talvine::mcp::paper::focus
