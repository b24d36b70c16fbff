/*
 * Renders one page, compares it with its paper and collects the findings in a `PageReview`.
 * `review_page` prepares the layout, the decoded page and the paper, then a `Reviewer` runs its
 * checks over them in a fixed order. `run` first assigns the evidence and the entries as a whole,
 * so the checks that add keys to them must come later. The checks against print and photo need
 * imported paper and are skipped without it. The first error ends the review.
 */
#include "mcp/review/page_review.hpp"

#include "mcp/paper/alignment.hpp"
#include "mcp/paper/focus.hpp"
#include "mcp/review/consistency/consistency.hpp"
#include "mcp/review/drawing.hpp"
#include "mcp/review/images.hpp"
#include "mcp/review/page_scan.hpp"
#include "mcp/review/paper_ink.hpp"
#include "mcp/review/photo_advice.hpp"
#include "mcp/review/pixel_digest.hpp"
#include "mcp/review/ruled_rows/ruled_rows.hpp"
#include "mcp/review/table_clearance.hpp"

namespace talvine::mcp::review {
namespace {

// This and the next two are the choices of `next_step`, from no difference at all to writing whose
// place must be checked.
constexpr std::string_view kNoChangeStep =
    "If this page should contain text, check ink opacity/color, local edits and off-page "
    "placement. Review the new revision.";
constexpr std::string_view kCompareStep =
    "Compare writing across the occupied parts of the page with the saved paper. Check the "
    "requested position, header clearance, contrast, focus and letter size.";
constexpr std::string_view kOverlayStep =
    "Check the overlay against the intended fields and protected print. Writing outside the "
    "reference can belong in a header or sidebar. If placement is unclear, ask where to write or "
    "what to keep clear; follow specified or delegated placement.";
constexpr std::string_view kInspectTable =
    "The bottom of a table may touch the following text. Read the last row and the text in the "
    "attached native crop. Adjust spacing only if their strokes interfere.";
constexpr std::string_view kInspectRows =
    "Inspect these neighboring text rows at native size. The horizontal-to-vertical stretch "
    "describes letter proportions on the photo; paper vertical scale describes the change in "
    "letter height before photo projection. Compare both rows’ median values and inspect the "
    "crop. Check whether the difference suits the writing before making a local edit.";
constexpr std::string_view kInspectIllustration =
    "At native size compare a diagram label and nearby writing, then compare a straight frame or "
    "arrow shaft with a letter stem. Inspect letterforms, size, width, edge softness and "
    "darkness. The regions measure added ink against the saved paper. Different coverage, "
    "overlapping marks, color and paper lighting can affect the readings. Inspect thickness and "
    "darkness in the crops. If a crop misses a frame, arrow or identifiable nearby letters, move "
    "or expand the region to include comparable marks at native scale. On ruled paper trace each "
    "arrow to its head and check that it remains distinct from the ruling. If only the diagram "
    "needs changing, adjust its source or pen settings. Use each preview call as given for one "
    "revision; omit compare_revision.";

/// Runs the checks of one page. Each puts its measurements into the review's evidence, and what
/// the client should do about them into its entries.
class Reviewer {
public:
    // Keeps references to its arguments, so they must outlive it; `review_page` uses it as a
    // temporary.
    Reviewer(const drafts::DraftSettings& settings, const Parameters& params,
             const Inspection& inspection, PageReview& review)
        : settings_(settings),
          paper_layout_(settings.paper_layout),
          params_(params),
          inspection_(inspection),
          review_(review) {}

    Result<> run(paper::focus::PaperEdgeCache& focus_cache) {
        const WritingArea area(paper_layout_, params_, inspection_.size());
        // The scan comes first because the evidence and the next step are both made from its
        // counts.
        const Changes changes = TRY(scan_changes(inspection_, area.outline()));
        review_.evidence = page_evidence(changes, area);
        review_.entries = {{"photo_size", size_json(inspection_.size())},
                           {"next_step", next_step(changes)}};
        // Runs before the other checks so that the paper, the page and the overlay precede the
        // table crop in the content.
        TRY(add_thumbnails(area));
        TRY(check_consistency());
        TRY(check_table_clearance());
        // The checks below dereference `paper_layout_` without testing it, so this return must
        // stay ahead of them.
        if (!paper_layout_) return {};
        TRY(check_against_print());
        return check_photo(changes, focus_cache);
    }

private:
    // Records the ink settings and the delta threshold beside the counts, which mean little
    // without them: changed pixels are counted from `kVisibleDelta` up, while `max_rgb_delta` also
    // covers fainter ones.
    json::Value page_evidence(const Changes& changes, const WritingArea& area) const {
        const json::Value paper =
            paper_layout_ ? paper::alignment_report(*paper_layout_) : json::Value();
        return {{"visibility", changes.visibility()},
                {"photo_size", size_json(inspection_.size())},
                {"global_ink",
                 {{"rgba", params_.fill},
                  {"opacity", params_.ink_opacity},
                  {"thickness", params_.ink_thickness},
                  {"softness", params_.ink_softness},
                  {"depth_sigma", params_.ink_depth_sigma}}},
                {"alignment", json::member(paper, "alignment")},
                {"baseline_samples", inspection_.layout.baseline_points.size()},
                {"nearby_dark_ridge_by_image_third",
                 ridge_thirds_json(inspection_, area.line_spacing())},
                {"max_rgb_delta", changes.max_rgb_delta},
                {"changed_pixels_by_image_third", changes.by_third},
                {"channel_delta_threshold", kVisibleDelta},
                {"changed_pixels_outside_reference", changes.outside_reference},
                {"transparent_png", params_.transparent_background}};
    }

    std::string_view next_step(const Changes& changes) const {
        // Tests the largest delta, not the number of visible pixels, so ink too faint to reach
        // `kVisibleDelta` still counts as a change here. Such a page can even get `kCompareStep`,
        // since faint pixels are not counted outside the reference.
        if (changes.max_rgb_delta == 0) return kNoChangeStep;
        // Without rulings, the writing area of an imported sheet is only a guess.
        const bool area_known = !paper_layout_ || paper_layout_->ruled;
        // On ruled paper, 0 changed pixels outside the reference give the comparison and a single
        // one gives the overlay. An imported sheet without rulings gets the overlay even at 0.
        return area_known && changes.outside_reference == 0 ? kCompareStep : kOverlayStep;
    }

    Result<> add_thumbnails(const WritingArea& area) {
        RgbaImage page = thumbnail(inspection_.page);
        review_.entries["thumbnail_size"] = size_json(size_of(page));
        TRY(append_picture(review_.content, "Saved paper", thumbnail(inspection_.paper)));
        TRY(append_picture(review_.content, "Finished appearance", page));
        // Draws on the thumbnail itself, so the finished appearance has to be appended before
        // this.
        area.draw_onto(page);
        return append_picture(review_.content, "Reference overlay", page);
    }

    Result<> check_consistency() {
        // Either finding can be absent without the other, and an absent one leaves no key in the
        // evidence or the entries.
        const auto [rows, illustration] =
            TRY(consistency::check_consistency(inspection_, params_, paper_layout_.has_value()));
        if (rows) {
            review_.evidence["adjacent_rows"] = rows->measurements;
            review_.entries["adjacent_row_check"] =
                consistency::preview_arguments(*rows, review_.address, kInspectRows);
        }
        if (illustration) {
            review_.evidence["illustration_contrast"] = illustration->measurements;
            review_.entries["illustration_ink_check"] = consistency::preview_arguments(
                *illustration, review_.address, kInspectIllustration);
        }
        return {};
    }

    Result<> check_table_clearance() {
        // Without a region, neither an entry nor a picture is added. Otherwise the entry gives the
        // corners of the same region that the picture is cropped from, in pixels of the full page
        // rather than of the thumbnail.
        const auto region = table_clearance_region(inspection_, params_.font_size);
        if (!region) return {};
        review_.entries["table_clearance_check"] = {{"region", corners_json(*region)},
                                                    {"inspect", kInspectTable}};
        return append_picture(review_.content, "Table and following text (native size)",
                              crop(inspection_.page, *region));
    }

    /// The writing beside the marks and the rulings of imported paper.
    Result<> check_against_print() {
        // A failed measurement ends the review through `TRY`, while an empty one just skips the
        // two keys.
        if (const auto ink = TRY(paper_ink::local_paper_ink(inspection_))) {
            review_.evidence["local_paper_ink"] = *ink;
            review_.entries["local_paper_ink_check"] =
                paper_ink::paper_ink_guidance(*ink, review_.address);
        }
        if (paper_layout_->ruled) {
            json::Value rows = TRY(ruled_rows::measure_rows(*paper_layout_, inspection_));
            // The report reads `rows`, so it must be made before they are moved into the evidence.
            review_.entries["ruled_row_check"] = ruled_rows::row_report(rows, review_.address);
            review_.evidence["ruled_rows"] = std::move(rows);
        }
        return {};
    }

    /// The perspective, the focus and the light of imported paper.
    Result<> check_photo(const Changes& changes, paper::focus::PaperEdgeCache& focus_cache) {
        json::Value& entries = review_.entries;
        const PageAddress& address = review_.address;
        // Must be set before `photo_appearance_guidance` is called below, since that is handed the
        // entries and the address but no other measurements.
        entries["photo_appearance"] = photo_appearance(inspection_, params_.font_size, address);
        drawing::drawing_alignment_report(entries, paper_layout_, address,
                                          inspection_.layout.drawings, inspection_.size());
        TRY(paper::focus::png_finish_comparison(
            focus_cache, settings_, address,
            {.transparent_png = params_.transparent_background, .include_focus_check = true},
            entries));
        // Advice on the ink needs a projection and a visible change. Even then there may be none,
        // and the key is left out.
        if (paper_layout_->projection && changes.is_visible()) {
            if (auto advice = photo_appearance_guidance(entries, address)) {
                entries["photo_ink_adjustment"] = *std::move(advice);
            }
        }
        return {};
    }

    const drafts::DraftSettings& settings_;
    const std::optional<PaperLayout>& paper_layout_;
    const Parameters& params_;
    const Inspection& inspection_;
    PageReview& review_;
};

}  // namespace

Result<PageReview> review_page(const Subject& subject, paper::focus::PaperEdgeCache& focus_cache) {
    const engine::PageLayout layout = TRY(subject.render_layout());
    const engine::RenderedPage rendered = TRY(subject.render_image());
    const Parameters params = TRY(subject.parameters());
    RgbaImage page = TRY(decode_page_png(rendered.png_base64));
    // The evidence, the entries and the content start empty and are filled by the `Reviewer`. The
    // digest is taken from the decoded page before `lay_on_paper` is handed it, so it describes
    // the rendered pixels rather than the comparison with the paper.
    PageReview review{.address = subject.address(),
                      .pixel_sha256 = pixel_sha256(page),
                      .content_sha256 = layout.layout_key};

    const RgbaImage paper = TRY(lay_on_paper(page, subject.settings, params, subject.cancel));
    // The scan reads the page and the paper at the same coordinates, so the two images must be of
    // one size.
    const Inspection inspection{layout, paper, page, subject.cancel};
    // Fills `review` through a reference. On an error the partly filled review is dropped, so a
    // caller gets either a complete one or none.
    TRY(Reviewer(subject.settings, params, inspection, review).run(focus_cache));
    return review;
}

}  // namespace talvine::mcp::review
