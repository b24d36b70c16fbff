/*
 * Serves handwriting previews and decides what becomes of each result. Arguments are checked
 * first, then the call either compares reviews already on file or renders through call.render. A
 * rendered page review is stored in the database before its receipt goes back, while other output
 * is returned directly. When a task is named, the preview is instead recorded as evidence for it,
 * after the task has been checked and the pictures fitted.
 */
#include "base/json/record.hpp"
#include "base/strings.hpp"
#include "mcp/drafts/comparison.hpp"
#include "mcp/drafts/database.hpp"
#include "mcp/error.hpp"
#include "mcp/narrow.hpp"
#include "mcp/review/preview.hpp"
#include "mcp/rsi/evidence.hpp"
#include "mcp/rsi/store.hpp"
#include "mcp/tools/handlers.hpp"
#include "mcp/tools/reply_size.hpp"

namespace talvine::mcp::tools {
namespace {

using inputs::PreviewView;

/// Without a region, two revisions are compared by their filed reviews, and nothing is rendered.
bool compares_filed_reviews(const inputs::Preview& arguments) {
    return arguments.compare_revision && !arguments.region;
}

// Refuses field combinations before any work starts. An absent view counts as an image, so blur
// and fresh are accepted without naming one.
Result<> check_preview_arguments(const inputs::Preview& arguments, bool has_blur) {
    const PreviewView view = arguments.view.value_or(PreviewView::Image);
    if (has_blur && view != PreviewView::Image) {
        return refuse("export_blur_px and export_blur_gradient require view=image");
    }
    if (arguments.fresh && view != PreviewView::Image) {
        return refuse("fresh=true requires view=image (or no view)");
    }

    const bool review = view == PreviewView::Review;
    // What counts is whether a filter was given, not its value: illustrations_only=false already
    // makes the review filtered.
    const bool unfiltered_review =
        review && !arguments.illustrations_only.has_value() && !arguments.drawings_only.has_value();
    if (arguments.before_review_id &&
        !(unfiltered_review && compares_filed_reviews(arguments) && !arguments.previous_region)) {
        return refuse(
            "before_review_id requires an unfiltered view=review with compare_revision and no "
            "region");
    }
    if (arguments.previous_region && !(review && arguments.region && arguments.compare_revision)) {
        return refuse("previous_region requires view=review, region and compare_revision");
    }
    // With a region present this test does not apply, and the request goes on to rendering.
    // Without one, compare_revision=3 needs view=review and neither filter field.
    if (compares_filed_reviews(arguments) && !unfiltered_review) {
        return refuse("compare_revision requires an unfiltered review view");
    }
    return {};
}

// Call this only when compares_filed_reviews holds, because compare_revision is dereferenced
// without a test. Section and page default to 1.
Result<ToolResult> compare_filed_reviews(const McpServer& server,
                                         const inputs::Preview& arguments) {
    const drafts::DraftSettings settings =
        TRY(drafts::load_settings_at(server.database, arguments.draft_id, arguments.revision));
    observations::ComparisonRequest request{.compare_revision = *arguments.compare_revision,
                                            .section = arguments.section.value_or(1),
                                            .page = arguments.page.value_or(1),
                                            .before_review_id = arguments.before_review_id};
    // Offset and limit must fit in 32 bits, so a failed narrowing ends the call. When absent, they
    // leave the defaults of ComparisonRequest in place.
    if (arguments.offset) request.offset = TRY(narrow<std::uint32_t>(*arguments.offset));
    if (arguments.limit) request.limit = TRY(narrow<std::uint32_t>(*arguments.limit));
    return json_tool_result(TRY(observations::compare_reviews(settings, request)));
}

Result<review::PreviewOutput> run_preview(ToolCall& call, const inputs::Preview& arguments) {
    // The blur is parsed before the other checks because they need to know whether one was
    // requested.
    const std::optional<ExportBlur> blur = TRY(without_code(exporting::export_blur_from_form(
        arguments.export_blur_px, arguments.export_blur_gradient)));
    TRY(check_preview_arguments(arguments, blur.has_value()));
    if (compares_filed_reviews(arguments)) {
        call.leave_line();
        return compare_filed_reviews(call.server(), arguments);
    }
    return call.render([&](engine::EngineState& state, const CancelFlag& cancel) {
        return preview::preview_handwriting(call.server(), state, arguments, blur, cancel);
    });
}

// Stores a rendered review and returns its receipt. An immediate SQLite transaction takes the
// write lock at the start, so no other writer can get between the reads and writes of
// file_observation.
Result<ToolResult> file_review(const McpServer& server, review::PageReview review) {
    sqlite::Database db = TRY(drafts::connect(server.database));
    sqlite::Transaction transaction = TRY(db.begin_immediate());
    ToolResult reply = TRY(review::file_observation(std::move(review), db));
    // The reply is handed back only after the commit succeeds. Otherwise a client could hold a
    // receipt for a review that was never stored.
    TRY(transaction.commit());
    return reply;
}

/// The improvement task that a preview is to be evidence for, if it can be.
Result<rsi::Task> bound_task(const McpServer& server, const inputs::Preview& arguments) {
    if (server.preserve_reviews) {
        return refuse(
            "此连接保留原有检查记录。查看页面请省略 rsi_task_id；"
            "已有整页单据可按 review_id 引用。");
    }
    // Evidence has to name its revision. Falling back to a default could attach the preview to a
    // revision the caller did not mean.
    if (!arguments.revision) return refuse("Specify the candidate revision for task evidence");
    sqlite::Database db = TRY(drafts::connect(server.database));
    rsi::Task task = TRY(rsi::load_task(db, *arguments.rsi_task_id));
    // All three conditions must hold. With candidates 4 and 5, a preview of revision 6 is refused
    // even if the task is active and the draft matches.
    if (task.status != rsi::kActive || task.draft_id != arguments.draft_id ||
        !is_one_of(*arguments.revision, task.candidate_revisions)) {
        return refuse("Preview requires an active task and its exact draft and candidate revision");
    }
    return task;
}

// The task is checked before the preview runs, so an unsuitable one costs no rendering. The output
// then goes to record_preview_evidence whole, whichever kind it is, and does not pass through
// file_review.
Result<ToolResult> preview_for_task(ToolCall& call, const inputs::Preview& arguments) {
    const rsi::Task task = TRY(bound_task(call.server(), arguments));
    review::PreviewOutput output = TRY(run_preview(call, arguments));
    // The receipt names the pictures as the client receives them, and its line comes last.
    TRY(std::visit([](auto& made) { return fit_pictures(made.content); }, output));
    return rsi::evidence::record_preview_evidence(call.server().database, task, *arguments.revision,
                                                  json::to_value(arguments), std::move(output));
}

}  // namespace

Result<ToolResult> preview_handwriting(ToolCall& call, const inputs::Preview& arguments) {
    if (arguments.rsi_task_id) return preview_for_task(call, arguments);
    review::PreviewOutput output = TRY(run_preview(call, arguments));
    if (auto* review = std::get_if<review::PageReview>(&output)) {
        return file_review(call.server(), std::move(*review));
    }
    // A page review has been dealt with above, so a ToolResult is expected here. A further
    // alternative in PreviewOutput would need its own branch, as std::get throws on a mismatch.
    return std::get<ToolResult>(std::move(output));
}

}  // namespace talvine::mcp::tools
