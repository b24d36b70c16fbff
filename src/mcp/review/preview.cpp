/*
 * Answers a preview request: it loads the draft's settings, checks that the arguments suit the
 * view, and hands over to the function for that view. The paper view needs only the settings and
 * returns before a section is loaded. The other views share one subject, made of the settings, the
 * section and a checked page number. Rules on pagination are applied later, in the branch of the
 * view they concern.
 */
#include "mcp/review/preview.hpp"

#include <fmt/core.h>

#include "mcp/error.hpp"
#include "mcp/limits.hpp"
#include "mcp/review/image_view.hpp"
#include "mcp/review/layout_view.hpp"
#include "mcp/review/local/local_review.hpp"
#include "mcp/review/page_review.hpp"

namespace talvine::mcp::preview {
namespace {

using inputs::PreviewView;

constexpr std::string_view kReviewsPreserved =
    "此连接保留原有检查记录。看成图请用 view=image，查原单请用 read_section(view=review)，"
    "打印请用 export_handwriting。";

Result<> check_view_arguments(const inputs::Preview& request, PreviewView view, bool has_blur) {
    const bool layout = view == PreviewView::Layout;
    const bool review = view == PreviewView::Review;
    // Tests whether the argument was given, so an explicit false is refused outside the layout
    // view as well.
    if (request.illustrations_only.has_value() && !layout) {
        return refuse("illustrations_only requires view=layout");
    }
    // With view=image a region is accepted only along with a blur, because image_view is not given
    // one to crop to.
    if (request.region && !review && !layout && !has_blur) {
        return refuse(
            "region requires view=layout, view=review, or view=image with export_blur_px=0 (clear) "
            "or the PNG finish being compared");
    }
    if (request.compare_revision && !review) return refuse("compare_revision requires view=review");
    if (request.drawings_only.has_value() && !layout) {
        return refuse("drawings_only requires view=layout");
    }
    // Here the values count: giving both as false is fine, and only two true ones contradict each
    // other.
    if (request.drawings_only.value_or(false) && request.illustrations_only.value_or(false)) {
        return refuse("Choose drawings_only or illustrations_only");
    }
    if (view == PreviewView::Paper &&
        (request.offset || request.limit || request.section || request.page)) {
        return refuse("view=paper takes only draft_id and revision");
    }
    return {};
}

Result<review::PreviewOutput> review_view(McpServer& server, const review::Subject& subject,
                                          const inputs::Preview& request) {
    if (request.offset || request.limit) return refuse("Review a single page without pagination");
    // Comes before the preserve_reviews test, so a review of a region is still answered on a
    // connection that refuses whole-page reviews.
    if (request.region) {
        return review::local::local_review(subject, {*request.region, request.previous_region},
                                           request.compare_revision, server.paper_edge_cache);
    }
    if (server.preserve_reviews) return refuse(std::string(kReviewsPreserved));
    return review::review_page(subject, server.paper_edge_cache);
}

}  // namespace

Result<review::PreviewOutput> preview_handwriting(McpServer& server, engine::EngineState& state,
                                                  const inputs::Preview& request,
                                                  const std::optional<ExportBlur>& blur,
                                                  const CancelFlag& cancel) {
    // Loaded before the arguments are checked, so a failure here is reported first.
    const drafts::DraftSettings settings =
        TRY(drafts::load_settings_at(server.database, request.draft_id, request.revision));
    const PreviewView view = request.view.value_or(PreviewView::Image);
    TRY(check_view_arguments(request, view, blur.has_value()));
    if (view == PreviewView::Paper) return review::paper_view(settings);

    const drafts::PreparedSection section =
        TRY(engine::load_section(settings, request.section.value_or(1), "Empty draft"));
    const std::uint64_t page = request.page.value_or(1);
    // Pages count from 1, so an explicit 0 is refused here; a request without a page gets page 1.
    if (page < 1 || page > kLimits.max_pages) {
        return refuse(fmt::format(
            "Requested page {} in section {}. Page numbers start at 1 within each section "
            "(maximum {}).",
            page, section.number, kLimits.max_pages));
    }

    const review::Subject subject{state, settings, section, page, cancel};
    if (view == PreviewView::Review) return review_view(server, subject, request);
    if (view == PreviewView::Layout) {
        return json_tool_result(TRY(review::layout_view(subject, request)));
    }
    // The review and layout views have returned by now, so this concerns the image view. Each view
    // handles these two arguments in its own place.
    if (request.offset || request.limit) return refuse("offset and limit require view=layout");
    // The presence of `blur` decides and not its strength, so a given blur of 0 px also goes to
    // finish_view.
    return blur ? review::finish_view(subject, request, *blur)
                : review::image_view(server, subject, request.fresh);
}

}  // namespace talvine::mcp::preview
