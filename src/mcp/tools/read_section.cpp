/*
 * Reads a draft in one of several views: text or summary, edit history, or the receipt of a page
 * review. The view picks a reader, and each reader first refuses fields that belong to another
 * view. Most paths just read the database. Asking for the last page of a section is the exception,
 * since the section must be laid out through call.render to count its pages.
 */
#include <fmt/core.h>

#include "base/json/record.hpp"
#include "mcp/drafts/section_text.hpp"
#include "mcp/drafts/trajectory.hpp"
#include "mcp/engine/render_job.hpp"
#include "mcp/error.hpp"
#include "mcp/markdown/packages.hpp"
#include "mcp/paper/alignment.hpp"
#include "mcp/reply_text.hpp"
#include "mcp/tools/handlers.hpp"
#include "mcp/tools/review_receipt.hpp"

namespace talvine::mcp::tools {
namespace {

using drafts::DraftSettings;
using inputs::ReadView;
using Path = std::filesystem::path;

// Applies when no limit is given, so a plain read covers up to 1000 characters from offset 0.
constexpr std::uint32_t kDefaultTextLimit = 1000;

constexpr const char* kPageNeedsReview = "page and before_text require view=review";
constexpr const char* kIdNeedsReview = "review_id requires view=review";

// Handles each view other than review and trajectory. Settings are loaded before review_id is
// refused, so a draft that cannot be loaded is reported first.
Result<ToolResult> read_text(const Path& database, const inputs::Read& read, ReadView view) {
    if (read.feedback_origin) return refuse("feedback_origin requires view=trajectory");
    if (read.page || read.before_text) return refuse(kPageNeedsReview);
    if (read.cursor) return refuse("cursor requires view=trajectory");
    const DraftSettings settings =
        TRY(drafts::load_settings_at(database, read.draft_id, read.revision));
    if (read.review_id) return refuse(kIdNeedsReview);

    const drafts::SourceWindow window{read.offset.value_or(0),
                                      read.limit.value_or(kDefaultTextLimit)};
    // Uses the revision from the loaded settings, not the optional one in the request, so that
    // text, style and paper all describe the same revision.
    json::Value reply = TRY(drafts::read_source(database, read.draft_id, settings.revision,
                                                read.section.value_or(1), window, view));
    reply["style"] = json::to_value(settings.style);
    if (!settings.controls.empty()) reply["controls"] = settings.controls;
    if (settings.paper_layout) reply["paper"] = paper::alignment_report(*settings.paper_layout);
    // A summary ends here with JSON alone, since it needs no heading or section text. Its package
    // ids are looked up by draft, not by revision.
    if (view == ReadView::Summary) {
        const auto packages = TRY(drafts::tex_packages(database, read.draft_id));
        reply["tex_package_ids"] = markdown::collect_ids(packages);
        return json_tool_result(std::move(reply));
    }
    std::string text = fmt::format(
        "稿件 `{}` · 版本 {} · 第 {} 节 · 从第 {} 个字符起（共 {} 个）\n\n{}", read.draft_id,
        settings.revision, json_at(reply, "section"), json_at(reply, "offset"),
        json_at(reply, "total_chars"), text_at(reply, "markdown"));
    return json_tool_result(std::move(reply), std::move(text));
}

Result<ToolResult> read_history(const Path& database, const inputs::Read& read) {
    if (read.page || read.before_text) return refuse(kPageNeedsReview);
    if (read.review_id) return refuse(kIdNeedsReview);
    return json_tool_result(TRY(trajectory::read_trajectory(database, read)));
}

// Reached when no page is given. Section and before_text only have meaning next to a page, so they
// are refused, and review_id is then required.
Result<ToolResult> read_review_by_id(const Path& database, const inputs::Read& read) {
    if (read.section || read.before_text) {
        return refuse("Supply page with section or before_text, or review_id alone");
    }
    const DraftSettings settings =
        TRY(drafts::load_settings_at(database, read.draft_id, read.revision));
    if (!read.review_id) return refuse("Supply review_id or page");
    // The requested revision is passed beside the settings, which lets review_by_id tell an
    // explicit revision from an absent one.
    return review_by_id(settings, *read.review_id, read.revision);
}

// Finds the revision, section and page a receipt is for. A numbered page is answered from the
// database, and the last page goes through rendering.
Result<ToolResult> read_review_of_page(ToolCall& call, const inputs::Read& read) {
    if (read.review_id) return refuse("Use page or review_id, not both");
    // A before_text match determines the revision itself, so a second one from the caller could
    // contradict it.
    if (read.before_text && read.revision) return refuse("Use before_text or revision, not both");

    const Path& database = call.server().database;
    ReceiptPage page;
    std::optional<std::uint32_t> revision = read.revision;
    if (read.before_text) {
        page.before_text_match =
            TRY(drafts::locate_before_text(database, read.draft_id, *read.before_text));
        // The receipt is wanted for the state before the matched edit: a match at revision 5
        // selects revision 4.
        revision = page.before_text_match->revision - 1;
    }
    if (const auto* number = std::get_if<std::uint32_t>(&*read.page)) {
        const auto settings = TRY(drafts::load_settings_at(database, read.draft_id, revision));
        // With before_text the section goes through require_section, against the settings of the
        // earlier revision. Otherwise a missing section simply means 1.
        page.section = read.before_text ? TRY(drafts::require_section(settings, read.section))
                                        : read.section.value_or(1);
        page.page = *number;
        return review_receipt(settings, page);
    }
    // Page counts are not stored, so the last page is found by laying the section out.
    return call.render(
        [&](engine::EngineState& state, const CancelFlag& cancel) -> Result<ToolResult> {
            const auto settings = TRY(drafts::load_settings_at(database, read.draft_id, revision));
            page.section = TRY(drafts::require_section(settings, read.section));
            // The requested section is the last element of this list, which is why back() is used
            // below.
            const auto sections = TRY(drafts::prepared_sections(database, read.draft_id,
                                                                settings.revision, page.section));
            // An empty section has no last page to report, so it is refused before the layout.
            if (sections.back().prepared.empty()) return refuse("Empty section");
            // Pages count from 1, so the page count is also the number of the last page: a section
            // of 3 pages gives page 3. The repaginated flag records that the number came from a
            // fresh layout.
            page.page = TRY(engine::count_pages(state, settings, sections.back(), cancel));
            page.repaginated = true;
            return review_receipt(settings, page);
        });
}

Result<ToolResult> read_review(ToolCall& call, const inputs::Read& read) {
    if (read.cursor || read.feedback_origin) {
        return refuse("cursor and feedback_origin require view=trajectory");
    }
    if (read.offset || read.limit) return refuse("view=review does not use offset or limit");
    return read.page ? read_review_of_page(call, read)
                     : read_review_by_id(call.server().database, read);
}

}  // namespace

Result<ToolResult> read_section(ToolCall& call, const inputs::Read& arguments) {
    // Only a LastPage request can reach call.render. Other reads call leave_line before they
    // start.
    const bool counts_pages =
        arguments.page && std::holds_alternative<inputs::LastPage>(*arguments.page);
    if (!counts_pages) call.leave_line();

    const ReadView view = arguments.view.value_or(ReadView::Excerpt);
    if (view == ReadView::Review) return read_review(call, arguments);
    if (view == ReadView::Trajectory) return read_history(call.server().database, arguments);
    return read_text(call.server().database, arguments, view);
}

}  // namespace talvine::mcp::tools
