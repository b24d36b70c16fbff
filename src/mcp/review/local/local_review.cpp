/*
 * Measures the ink inside one or two polygons of a page, optionally against an earlier revision,
 * and returns the counts with crops to look at. The current page is rendered and the polygons
 * validated against its size; then it is laid on its paper, and the earlier page goes through the
 * same steps if one was asked for. All crops use one box, so they line up. A comparison gets a
 * note on a changed render mode, while a single revision gets the paper-ink and finish checks
 * instead.
 */
#include "mcp/review/local/local_review.hpp"

#include "base/json/record.hpp"
#include "mcp/engine/render_job.hpp"
#include "mcp/error.hpp"
#include "mcp/paper/focus.hpp"
#include "mcp/review/drawing.hpp"
#include "mcp/review/images.hpp"
#include "mcp/review/paper_ink.hpp"

namespace talvine::mcp::review::local {
namespace {

using measurements::PageOnPaper;

constexpr std::string_view kCoordinateSpace =
    "Native output pixel edges; origin top left, x right, y down. crop_bounds is "
    "[x,y,width,height]. Measurements use pixel centers inside each polygon.";
constexpr std::string_view kGuidance =
    "Ink counts pixels whose largest visible RGB channel difference from the paper is at least "
    "8. Revision differences apply the same threshold to before and after appearances; "
    "outside_union_changed_pixels covers the entire page outside both polygons. This local "
    "inspection leaves full-page review status unchanged. Inspect the crops against the request, "
    "including whether disappearance was intended. Overlapping text and diagrams contribute to "
    "the same pixels. Check protected areas with another region. Stop once the target and "
    "protected areas meet the request; ask if intent or attribution is unclear.";
constexpr std::string_view kRenderModeGuidance =
    "Fine edit applies ink variation to individual glyphs. Switching rendering modes can change "
    "unedited writing. All measured differences remain visible changes; inspect protected areas "
    "before judging the edit.";

/// The page as one revision renders it.
struct RevisionPage {
    Parameters params;
    engine::PageLayout layout;
    RgbaImage page;
    bool fine_edit = false;
    /// Empty until the page has been laid on it.
    RgbaImage paper;

    // Worth measuring only after lay_on_paper has filled `paper` and, for a transparent render,
    // composited `page`.
    PageOnPaper images() const { return {paper, page}; }
    std::string_view mode() const { return fine_edit ? "fine_edit" : "standard"; }
};

// Leaves `paper` empty, so that callers can turn down bad polygons or an unlike revision before
// paying for the compositing.
Result<RevisionPage> render_revision_page(const Subject& subject) {
    RevisionPage rendered;
    rendered.params = TRY(subject.parameters());
    rendered.layout = TRY(subject.render_layout());
    const engine::RenderedPage image = TRY(subject.render_image());
    rendered.page = TRY(decode_page_png(image.png_base64));
    rendered.fine_edit = image.fine_edit;
    return rendered;
}

// Pixels are compared by position, so both pages need the same dimensions and the same layout key.
// With another key, a difference would show moved or changed content and not the edit under
// inspection.
Result<> check_comparable(const RevisionPage& current, const RevisionPage& earlier) {
    if (earlier.page.width != current.page.width || earlier.page.height != current.page.height) {
        return refuse("Cannot compare local pixels: different_image_dimensions");
    }
    if (earlier.layout.layout_key != current.layout.layout_key) {
        return refuse("Cannot compare local pixels: page_content_changed_or_repaginated");
    }
    return {};
}

/// The same page at an earlier revision, on its own paper. Built-in paper may have changed since,
/// and its old pattern must not count as ink.
Result<RevisionPage> render_earlier_page(const Subject& subject, std::uint32_t revision,
                                         const RevisionPage& current) {
    // Settings and section are both loaded at the earlier revision, so that page is rendered with
    // its own parameters and text and not with today's.
    const drafts::DraftSettings settings = TRY(
        drafts::load_settings_at(subject.settings.database, subject.settings.draft_id, revision));
    const drafts::PreparedSection section = TRY(engine::load_section(
        settings, subject.section.number, "Section absent in compare_revision"));
    RevisionPage earlier = TRY(
        render_revision_page({subject.engine, settings, section, subject.page, subject.cancel}));
    // Needs just the render and its layout, so it runs before the paper is loaded.
    TRY(check_comparable(current, earlier));

    earlier.paper = TRY(lay_on_paper(earlier.page, settings, earlier.params, subject.cancel));
    // With a paper layout the two sheets must be identical, pixel for pixel, or a change of paper
    // would be counted as a change of writing. Without one they may differ, and each page is
    // measured against its own sheet.
    if (settings.paper_layout && earlier.paper != current.paper) {
        return refuse("Cannot compare local pixels: different_reference_paper");
    }
    return earlier;
}

json::Value measurement_reply(const PageAddress& address, const measurements::Polygons& polygons,
                              const measurements::Comparison& counts) {
    return {{"after", json::to_value(counts.after)},
            {"before", json::to_value(counts.before)},
            {"channel_delta_threshold", kVisibleDelta},
            {"coordinate_space", kCoordinateSpace},
            {"crop_bounds", bounds_json(polygons.crop_box())},
            {"difference", json::to_value(counts.difference)},
            {"draft_id", address.draft_id},
            {"guidance", kGuidance},
            {"page", address.page},
            {"previous_region", or_null(polygons.previous_region)},
            {"region", polygons.region},
            {"revision", address.revision},
            {"section", address.section}};
}

/// The checks that make sense of one revision only.
Result<> add_appearance_checks(json::Value& reply, const Subject& subject,
                               const RevisionPage& current, const Polygon& region,
                               paper::focus::PaperEdgeCache& focus_cache) {
    if (subject.settings.paper_layout) {
        const Inspection inspection{current.layout, current.paper, current.page, subject.cancel};
        // A check without a result is left out of the reply, not written as null.
        if (const auto ink = TRY(paper_ink::local_paper_ink(inspection, &region))) {
            reply["local_paper_ink_check"] = paper_ink::paper_ink_guidance(*ink, subject.address());
        }
    }
    // Runs with or without a paper layout, and writes its findings into `reply` itself.
    return paper::focus::png_finish_comparison(
        focus_cache, subject.settings, subject.address(),
        {.transparent_png = current.params.transparent_background}, reply);
}

// Cropping before reducing keeps detail: a box up to 900 pixels on its longer side is sent at full
// size, however large the page is.
RgbaImage crop_thumbnail(const RgbaImage& image, const Region& box) {
    return thumbnail(crop(image, box));
}

}  // namespace

Result<ToolResult> local_review(const Subject& subject, const measurements::Polygons& polygons,
                                std::optional<std::uint32_t> compare_revision,
                                paper::focus::PaperEdgeCache& focus_cache) {
    // Revisions count from 1 and the current one is excluded, so at revision 5 the values 1 to 4
    // pass. At revision 1 there is nothing to compare with and any value is refused.
    if (compare_revision &&
        (*compare_revision < 1 || *compare_revision >= subject.settings.revision)) {
        return refuse("compare_revision must identify an earlier revision");
    }
    RevisionPage current = TRY(render_revision_page(subject));
    const CanvasSize size = size_of(current.page);
    // The polygons are in pixels of the decoded render, so they can be checked only once its size
    // is known, and must be before the measuring and cropping that rely on them.
    TRY(validate_polygon(polygons.region, size));
    if (polygons.previous_region) TRY(validate_polygon(*polygons.previous_region, size));
    current.paper =
        TRY(lay_on_paper(current.page, subject.settings, current.params, subject.cancel));

    std::optional<RevisionPage> earlier;
    // Takes the current page with its paper already laid, since it compares the two papers.
    if (compare_revision) earlier = TRY(render_earlier_page(subject, *compare_revision, current));
    // Without an earlier page the measurement receives an empty optional and covers the current
    // revision alone.
    const auto counts = TRY(measurements::measure_polygons(
        polygons, current.images(), earlier ? std::optional(earlier->images()) : std::nullopt,
        subject.cancel));

    const Region box = polygons.crop_box();
    const RgbaImage paper_crop = crop_thumbnail(current.paper, box);
    json::Value reply = measurement_reply(subject.address(), polygons, counts);
    reply["compare_revision"] = or_null(compare_revision);
    // This is the size after reduction, while `crop_bounds` stays in page pixels. A box of 1800 by
    // 600 is sent as 900 by 300, so a client must scale by 2 to get from the picture back to the
    // page.
    reply["crop_image_size"] = size_json(size_of(paper_crop));
    reply["photo_size"] = size_json(size);
    // Passing `box` as the filter limits the report to drawings that reach into the crop.
    drawing::drawing_alignment_report(reply, subject.settings.paper_layout, subject.address(),
                                      current.layout.drawings, size, box);
    if (!earlier) {
        TRY(add_appearance_checks(reply, subject, current, polygons.region, focus_cache));
    } else if (earlier->fine_edit != current.fine_edit) {
        reply["render_mode_change"] = {{"after", current.mode()},
                                       {"before", earlier->mode()},
                                       {"guidance", kRenderModeGuidance}};
    }

    // The record is complete here and is moved away; what follows adds pictures to the content.
    // Their order is paper, before, after, and without a comparison the before crop is missing.
    ToolResult result = json_tool_result(std::move(reply));
    TRY(append_picture(result.content, "Saved paper crop", paper_crop));
    if (earlier) {
        TRY(append_picture(result.content, "Before crop", crop_thumbnail(earlier->page, box)));
    }
    TRY(append_picture(result.content, "After crop", crop_thumbnail(current.page, box)));
    return result;
}

}  // namespace talvine::mcp::review::local
