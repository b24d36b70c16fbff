/*
 * Builds the advice of a page review as JSON, from fixed texts and ready arguments for calls that
 * the client can make next. One function explains how to judge the ink and adds a crop around a
 * baseline point. The other looks through the entries of a review and adds advice on focus or
 * light only where it finds readings for it. They share no state, but the second depends on the
 * exact keys and status strings in those entries, so renaming one there would silently drop the
 * advice.
 */
#include "mcp/review/photo_advice.hpp"

#include <algorithm>
#include <vector>

#include "base/numeric.hpp"

namespace talvine::mcp::review {
namespace {

constexpr std::string_view kInspect =
    "Compare contrast and size with photographed marks. Check letter size against writing space. "
    "Baselines measure placement only. Without images, credit the user's observations; ask the "
    "user to inspect the crop if visual evidence is needed.";
constexpr std::string_view kInkEdgeGuidance =
    "Keep ink if requested or suitable. Only soften if the user reports overly sharp strokes or "
    "a native crop shows sharper stroke edges than comparable nearby marks. Shadow or faint ink "
    "alone is insufficient. For selected words or lines, get their glyph IDs from layout and use "
    "adjust_glyphs softness. For the whole draft, use tune_handwriting ink_softness. Start small.";
// The three arguments named here are the ones that photo_appearance_guidance fills in under
// describe_arguments, with the group set to ink.
constexpr std::string_view kControls =
    "describe_controls with draft_id, revision and group: ink (ink #RRGGBB, ink_opacity %, "
    "ink_softness and ink_thickness in paper-space px); layout (font_size in paper-space px); "
    "typography (font).";
constexpr std::string_view kAfterEdit =
    "Use compare_revision for paper/before/after crops of the same region. Also compare any area "
    "the user explicitly asked to preserve. Check fine strokes and contrast; keep the original "
    "if worse or unsure. After page reflow inspect each revision separately.";
constexpr std::string_view kAdjustmentGuidance =
    "The paper readings locate comparisons, not faults. Use the user's request or confirm a "
    "mismatch in native crops. If the ink already fits, leave it unchanged. After any trial "
    "compare the same region at the same scale and check readable fine strokes and protected "
    "print.";
// Given only if has_focus_readings finds something to compare with.
constexpr std::string_view kFocusAdvice =
    "If one area needs softer NEW strokes while the original print stays sharp, look up "
    "photo_ink_focus and try it in tune_handwriting changes. Inspect the softer, transition and "
    "sharp areas at native size; keep the sharp endpoint at zero. For a single word or shape, "
    "prefer a local edit. export_blur_gradient is a PNG finish and softens paper and ink "
    "together.";
// Given only if has_light_readings finds a sample with both paper marks and writing.
constexpr std::string_view kLightAdvice =
    "If new ink should follow the paper's local shade or tint, look up photo_ink_light and try "
    "it in tune_handwriting changes. This adjusts new pen color, not sharpness or alpha; pure "
    "black is unchanged. Darker writing or nearby shadow alone does not justify adjusting it.";

/// A few words around the middle one of the baseline points that are on the page.
std::optional<Region> native_crop(const std::vector<PaperPoint>& points, CanvasSize page,
                                  float font_size) {
    std::vector<Point> on_page;
    for (const auto [x, y] : points) {
        const Point pixel{saturate_cast<std::uint32_t>(x), saturate_cast<std::uint32_t>(y)};
        // The sign is tested on the original coordinates because -3 would saturate to pixel 0 and
        // look valid. A coordinate far too large stays large in the cast and fails the size test.
        // A NaN fails the first comparison.
        if (x >= 0 && y >= 0 && pixel[0] < page.width && pixel[1] < page.height) {
            on_page.push_back(pixel);
        }
    }
    if (on_page.empty()) return std::nullopt;
    // A font size of 40 gives a crop of 400 by 160 px. A size of 12 would give 120 by 48 and is
    // raised to 160 by 96; a size of 100 is cut to 800 wide and keeps its 400 in height.
    const CanvasSize size{std::clamp(round_to<std::uint32_t>(10 * font_size), 160u, 800u),
                          std::clamp(round_to<std::uint32_t>(4 * font_size), 96u, 480u)};
    // The middle is taken in list order and not by position: index 2 for four points as well as
    // for five. Since it is an actual baseline point, the crop is centred on writing and not on a
    // gap between paragraphs.
    return region_around(on_page[on_page.size() / 2], size, page);
}

// Either reading is enough. For the PNG finish the presence of the entry counts, whatever it
// contains.
bool has_focus_readings(const json::Value& entries) {
    return json::member(json::member(entries, "paper_focus_check"), "status") ==
               "spatial_variation" ||
           entries.contains("png_finish_comparison");
}

bool has_light_readings(const json::Value& entries) {
    const json::Value& samples =
        json::member(json::member(entries, "local_paper_ink_check"), "samples");
    // One sample with both sides of the comparison is enough. The median is null when no glyph box
    // had enough darkened pixels, so it must be checked to be a number.
    return std::any_of(samples.begin(), samples.end(), [](const json::Value& sample) {
        const json::Value& writing = json::member(sample, "added_writing");
        return json::member(json::member(sample, "paper_marks"), "supported") == true &&
               json::member(writing, "median_glyph_p90_luma_drop").is_number();
    });
}

}  // namespace

json::Value photo_appearance(const Inspection& inspection, float font_size,
                             const PageAddress& page) {
    json::Value advice{{"inspect", kInspect},
                       {"ink_edge_guidance", kInkEdgeGuidance},
                       {"controls", kControls},
                       {"after_edit", kAfterEdit}};
    // Without a baseline point on the page the advice has no preview_arguments, and the texts
    // stand alone.
    if (const auto region =
            native_crop(inspection.layout.baseline_points, inspection.size(), font_size)) {
        advice["preview_arguments"] = page.review_arguments(*region);
    }
    return advice;
}

std::optional<json::Value> photo_appearance_guidance(const json::Value& entries,
                                                     const PageAddress& page) {
    json::Value advice;
    if (has_focus_readings(entries)) advice["focus"] = kFocusAdvice;
    if (has_light_readings(entries)) advice["light"] = kLightAdvice;
    // `advice` is still null if neither kind of reading was found. The shared entries below must
    // therefore come after this test, or there would be advice in every case.
    if (advice.is_null()) return std::nullopt;
    advice["guidance"] = kAdjustmentGuidance;
    advice["describe_arguments"] = {
        {"draft_id", page.draft_id}, {"revision", page.revision}, {"group", "ink"}};
    return advice;
}

}  // namespace talvine::mcp::review
