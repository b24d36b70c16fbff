/*
 * Exports a draft as one PDF or ZIP file and builds the reply around it. prepare_export settles
 * the choices and reads the draft into an ExportRun before anything is rendered. write_file
 * renders inside storage::write_export, and each page updates the run's checks on its way.
 * Coverage, receipt and follow-ups read those checks, so they must come after it. By then the file
 * is published, and no later step returns a failure.
 */
#include <fmt/core.h>

#include <cstdio>

#include "base/json/record.hpp"
#include "mcp/delivery/file_transfer.hpp"
#include "mcp/delivery/follow_up.hpp"
#include "mcp/delivery/review_coverage.hpp"
#include "mcp/engine/control_mapping.hpp"
#include "mcp/engine/export_pages.hpp"
#include "mcp/error.hpp"
#include "mcp/experience/opportunity.hpp"
#include "mcp/rsi/export_revision.hpp"
#include "mcp/storage/export_file.hpp"
#include "mcp/tools/handlers.hpp"

namespace talvine::mcp::tools {
namespace {

using inputs::Format;

/// One export, from what was read before it to what its pages turned out to be.
struct ExportRun {
    Format format = Format::Pdf;
    drafts::DraftSettings settings;
    std::vector<drafts::PreparedSection> sections;
    // Settled by prepare_export and not changed after it.
    delivery::ExportKind kind;
    // Set up by prepare_export and updated with each rendered page, so its results are complete
    // only once write_file has returned.
    engine::ExportPageChecks checks;
    /// The reply goes on to ask for homework experience.
    bool reflection = false;
};

/// None for a blur without strength, which every format allows.
Result<std::optional<ExportBlur>> effective_blur(const inputs::Export& request, Format format) {
    // The form is read before strength and format are looked at, so invalid blur values are
    // refused for a PDF too.
    const std::optional<ExportBlur> blur = TRY(without_code(
        exporting::export_blur_from_form(request.export_blur_px, request.export_blur_gradient)));
    // This has to come before the test of the format, or a PDF request with zero strength would be
    // refused.
    if (!exporting::blurs(blur)) return std::nullopt;
    if (format != Format::Zip) {
        return refuse(
            "Nonzero PNG blur requires format=zip. For PDF, omit the blur settings or use zero "
            "strength.");
    }
    return blur;
}

Result<drafts::DraftSettings> exported_settings(const std::filesystem::path& database,
                                                const inputs::Export& request) {
    std::optional<std::uint32_t> revision = request.revision;
    // With a task, the revision that the task yields replaces the requested one, which is handed
    // over for it to consider.
    if (request.rsi_task_id) {
        revision = TRY(
            rsi::task_export_revision(database, *request.rsi_task_id, request.draft_id, revision));
    }
    return drafts::load_settings_at(database, request.draft_id, revision);
}

Result<ExportRun> prepare_export(const McpServer& server, const inputs::Export& request) {
    ExportRun run{.format = request.format.value_or(Format::Pdf)};
    run.kind.blur = TRY(effective_blur(request, run.format));
    run.settings = TRY(exported_settings(server.database, request));
    const drafts::DraftSettings& settings = run.settings;
    // Takes the revision from the loaded settings, because the one in the request may be absent or
    // replaced by the task's.
    run.sections =
        TRY(drafts::prepared_sections(server.database, settings.draft_id, settings.revision));
    const Parameters params = TRY(controls::effective_parameters(settings, 1, settings.controls));
    const std::optional<PaperLayout>& paper = settings.paper_layout;

    delivery::ExportKind& kind = run.kind;
    kind.zip = run.format == Format::Zip;
    // A draft without a paper layout counts as plain. A layout with another scene makes this
    // false, and that also rules out the request for experience below.
    kind.photo_or_plain = !paper || paper->scene == inputs::PaperScene::Photographed;
    kind.transparent_preview = !paper && params.transparent_background;
    // Either zero is enough to make the ink invisible: a fill whose alpha is 0 or an opacity of 0.
    kind.global_text_ink_zero = params.fill.back() == 0 || params.ink_opacity == 0;
    run.reflection = settings.style.homework && !server.preserve_reviews && kind.photo_or_plain;

    engine::ExportPageChecks& checks = run.checks;
    checks.export_revision = settings.revision;
    checks.review_summary = TRY(observations::page_review_summary(settings));
    // Only a PDF with a transparent background skips the comparison; a ZIP is compared either way.
    checks.skip_pixel_comparison = !kind.zip && params.transparent_background;
    checks.check_translucency = !kind.zip && paper;
    checks.blurred = kind.blur.has_value();
    checks.collect_reference_pages = run.reflection;
    if (run.reflection) {
        // Read only when the tags are wanted, so a failure here cannot stop other exports. It
        // comes before rendering, so no file has been made yet.
        checks.section_tags = TRY(drafts::section_topic_tags(settings, run.sections));
    }
    return run;
}

/// Renders and publishes the file, checking each page and telling the client of it.
Result<storage::ExportResult> write_file(const ToolCall& call, engine::EngineState& state,
                                         const inputs::Export& request, ExportRun& run,
                                         const CancelFlag& cancel) {
    // Runs during the render and changes the run that the caller goes on to use. The count is read
    // after the check, so that progress includes the page at hand.
    const auto on_page = [&](std::uint32_t section, std::uint32_t page, const RgbaImage& image) {
        run.checks.check(section, page, image);
        const std::uint64_t done = run.checks.pages_checked;
        call.report_progress(done, fmt::format("{} pages rendered", done));
    };
    const engine::ExportJob job{run.settings, run.sections, run.format, run.kind.blur, on_page};
    const auto write_pages = [&](storage::BudgetWriter& file) -> Result<storage::WrittenPages> {
        // The renderer's output goes through file.write, so the BudgetWriter sees the bytes of the
        // export as they are made.
        const std::uint64_t pages = TRY(engine::render_export(
            state, job, [&](ByteSpan bytes) { return file.write(bytes); }, cancel));
        // Asked only after the render has returned, when the pages have been through on_page.
        return storage::WrittenPages{pages, run.checks.all_pages_match()};
    };
    // The format becomes the extension of the published file, and check_registration refuses
    // others than "pdf" and "zip", so the JSON names of Format must stay these two.
    const storage::ExportRecord record{.draft_id = run.settings.draft_id,
                                       .revision = run.settings.revision,
                                       .format = std::string(json::name_of(run.format)),
                                       .rsi_task_id = request.rsi_task_id,
                                       .applied_experience_ids = request.applied_experience_ids};
    const McpServer& server = call.server();
    return storage::write_export(server.storage_state, server.database, record, write_pages);
}

ToolResult receipt(const inputs::Export& request, const ExportRun& run,
                   const storage::ExportResult& written, const delivery::ReviewCoverage& coverage) {
    const std::uint32_t revision = run.settings.revision;
    std::string text = fmt::format(
        "已导出 **{} 页**（版本 {}）。{}\n\n运行 Talvine 的电脑上的文件：`{}`{}", written.pages,
        revision, coverage.summary, written.path.native(), coverage.ruled_row_warning);
    json::Value value{{"draft_id", request.draft_id}, {"revision", revision},
                      {"export_id", written.id},      {"path", written.path.native()},
                      {"pages", written.pages},       {"review", coverage.review}};
    // This looks at the request and not at kind.blur, so a ZIP's gradient is repeated in the reply
    // even if it has no strength.
    if (run.kind.zip && request.export_blur_gradient) {
        controls::write_export_blur_json(*request.export_blur_gradient, value);
    }
    if (written.report) {
        text += "\n\n" + experience::application::host_report_text(*written.report);
        value["experience_application"] = json::to_value(*written.report);
    }
    if (request.rsi_task_id) {
        text +=
            fmt::format("\n\nRSI 任务 `{}` 已按选定版本 {} 导出。", *request.rsi_task_id, revision);
        value["rsi_task_id"] = *request.rsi_task_id;
    }
    return json_tool_result(std::move(value), std::move(text));
}

/// The file is delivered by now, so a failure here is only logged.
void offer_validation(ToolResult& result, const ExportRun& run, const std::string& export_id) {
    // Without tagged reference pages there is nothing to validate, and the search is saved.
    if (run.checks.tagged_reference_pages.empty()) return;
    const auto found = experience::opportunity::validation_opportunity(
        run.settings.database, run.settings.draft_id, run.settings.revision, export_id,
        run.checks.tagged_reference_pages);
    // There are three outcomes: a failed search is logged, a search that finds nothing leaves the
    // reply as it is, and an opportunity is added to it.
    if (!found) {
        const std::string line = fmt::format("Could not find homework validation opportunity: {}\n",
                                             error_text(found.error()));
        std::fputs(line.c_str(), stderr);
    } else if (*found) {
        delivery::experience_validation(result, **found);
    }
}

Result<ToolResult> export_draft(const ToolCall& call, engine::EngineState& state,
                                const inputs::Export& request, const CancelFlag& cancel) {
    ExportRun run = TRY(prepare_export(call.server(), request));
    storage::ExportResult written = TRY(write_file(call, state, request, run, cancel));

    // Needs the checks as write_file left them; computed earlier, it would judge pages that had
    // not been rendered.
    const delivery::ReviewCoverage coverage = delivery::review_coverage(run.checks, run.kind);
    ToolResult result = receipt(request, run, written, coverage);
    if (request.include_file) {
        // Moves only the open handle out of written, whose id is still used below. Without
        // include_file the handle is closed when this function returns.
        delivery::file_transfer(result, std::move(written.file), written.path, run.kind.zip);
    }
    if (run.reflection) {
        delivery::experience_reflection(result,
                                        {run.settings.draft_id, run.settings.revision, written.id},
                                        run.checks.reference_pages, run.checks.reviewed_pages());
    }
    // When coverage doubts that the writing is visible, no validation is offered on the strength
    // of these pages.
    if (!coverage.visibility_in_doubt) offer_validation(result, run, written.id);
    return result;
}

}  // namespace

Result<ToolResult> export_handwriting(ToolCall& call, const inputs::Export& arguments) {
    // The engine state and the cancel flag come from render, so the whole export, preparation and
    // reply included, runs inside this callback.
    return call.render([&](engine::EngineState& state, const CancelFlag& cancel) {
        return export_draft(call, state, arguments, cancel);
    });
}

}  // namespace talvine::mcp::tools
