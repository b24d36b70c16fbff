/*
 * Counts visible ink inside a client's polygons on a page and, given an earlier page, what differs
 * between the two. `measure_polygons` turns the polygons into row masks, one row at a time, and
 * passes the membership of each pixel that counts to the helpers. `zero_counts` must first create
 * the optional counters, because the helpers dereference them without a check. The `describe`
 * functions map the counters to JSON records, in which the numbers for a previous region are
 * optional.
 */
#include "mcp/review/local/measurements.hpp"

#include <algorithm>
#include <vector>

#include "base/json/record.hpp"
#include "mcp/error.hpp"
#include "mcp/review/pixels.hpp"

namespace talvine::mcp::review::local::measurements {
namespace {

/// Which of the polygons hold a pixel.
struct Membership {
    bool region = false;
    bool previous_region = false;

    bool any() const { return region || previous_region; }
};

void count(Ink& ink, int delta) {
    // Faint pixels still count as sampled and still raise the maximum, so `max_rgb_delta` can be
    // above zero while `ink_pixels` is 0.
    ++ink.sampled_pixels;
    if (delta >= kVisibleDelta) ++ink.ink_pixels;
    ink.max_rgb_delta = std::max(ink.max_rgb_delta, static_cast<std::uint16_t>(delta));
}

void count_ink(Measurements& measurements, Membership inside, PageOnPaper images, Point at) {
    const int delta =
        max_visible_delta(images.page.at(at[0], at[1]), images.paper.at(at[0], at[1]));
    if (inside.region) count(measurements.region, delta);
    if (inside.previous_region) count(*measurements.previous_region, delta);
}

void count_change(Difference& difference, Membership inside) {
    // A pixel in both polygons adds 1 to each polygon's count but only 1 to the union, so the two
    // counts can add up to more than `inside_union_changed_pixels`.
    if (inside.region) ++difference.region_changed_pixels;
    if (inside.previous_region) ++*difference.previous_region_changed_pixels;
    ++(inside.any() ? difference.inside_union_changed_pixels
                    : difference.outside_union_changed_pixels);
}

Comparison zero_counts(const Polygons& polygons, bool has_earlier) {
    Comparison counts;
    Difference difference;
    if (polygons.previous_region) {
        counts.after.previous_region.emplace();
        difference.previous_region_changed_pixels = 0;
    }
    if (has_earlier) {
        // Copied after `previous_region` is set, so that both pages have the same optional
        // counters.
        counts.before = counts.after;
        counts.difference = difference;
    }
    return counts;
}

}  // namespace

Region Polygons::crop_box() const {
    Polygon vertices = region;
    if (previous_region) std::ranges::copy(*previous_region, std::back_inserter(vertices));
    return bounds_of(vertices);
}

Result<Comparison> measure_polygons(const Polygons& polygons, PageOnPaper current,
                                    std::optional<PageOnPaper> earlier, const CancelFlag& cancel) {
    const auto [width, height] = size_of(current.page);
    // Changes outside the polygons are counted too, so an earlier page calls for a full scan;
    // otherwise the bounds are enough. The upper bounds are exclusive: vertices from x = 10 to x =
    // 20 give pixels 10 to 19.
    const Region scanned = earlier ? Region{0, 0, width, height} : polygons.crop_box();
    Comparison counts = zero_counts(polygons, earlier.has_value());

    std::vector<std::uint8_t> in_region(width);
    // Stays zero when there is no previous polygon, so the counters that are absent then are not
    // touched.
    std::vector<std::uint8_t> in_previous(width);
    for (std::uint32_t y = scanned.y0; y < scanned.y1; ++y) {
        TRY(check_cancelled(cancel));
        rasterize_row(polygons.region, y, in_region);
        if (polygons.previous_region) rasterize_row(*polygons.previous_region, y, in_previous);
        for (std::uint32_t x = scanned.x0; x < scanned.x1; ++x) {
            const Membership inside{in_region[x] != 0, in_previous[x] != 0};
            if (inside.any()) count_ink(counts.after, inside, current, {x, y});
            if (!earlier) continue;
            if (inside.any()) count_ink(*counts.before, inside, *earlier, {x, y});
            if (max_visible_delta(current.page.at(x, y), earlier->page.at(x, y)) >= kVisibleDelta) {
                count_change(*counts.difference, inside);
            }
        }
    }

    const auto& [region, previous_region] = counts.after;
    // A valid polygon can still miss the pixel centers: (0,0), (1,0), (0,1) has its long edge
    // through (0.5,0.5) and samples nothing. Checking `after` is enough, since `before` is sampled
    // with the same masks.
    if (region.sampled_pixels == 0 || (previous_region && previous_region->sampled_pixels == 0)) {
        return refuse("Each polygon must enclose at least one pixel center");
    }
    return counts;
}

json::Record<Ink> describe(json::Tag<Ink>) {
    return json::record("Ink", json::required("sampled_pixels", &Ink::sampled_pixels),
                        json::required("ink_pixels", &Ink::ink_pixels),
                        json::required("max_rgb_delta", &Ink::max_rgb_delta));
}

json::Record<Measurements> describe(json::Tag<Measurements>) {
    return json::record("Measurements", json::required("region", &Measurements::region),
                        json::optional("previous_region", &Measurements::previous_region));
}

json::Record<Difference> describe(json::Tag<Difference>) {
    return json::record(
        "Difference",
        json::required("inside_union_changed_pixels", &Difference::inside_union_changed_pixels),
        json::required("outside_union_changed_pixels", &Difference::outside_union_changed_pixels),
        json::required("region_changed_pixels", &Difference::region_changed_pixels),
        json::optional("previous_region_changed_pixels",
                       &Difference::previous_region_changed_pixels));
}

}  // namespace talvine::mcp::review::local::measurements
