#include "engine/render_job/render_job.hpp"

#include "base/scope_exit.hpp"
#include "engine/forms/form_settings.hpp"
#include "engine/render_job/job_fonts.hpp"
#include "engine/render_job/result_writer.hpp"
#include "platform/random.hpp"

namespace talvine::engine::render_job {
namespace {

namespace fs = std::filesystem;
using tasks::ResultKind;

Result<fonts::FontRef> primary_font(AppState& state, const UploadForm& form) {
    if (const auto upload = form.files.find("font_file"); upload != form.files.end()) {
        // Parsed again for every job that sends it.
        return fonts::parse_font(upload->second.bytes, fonts::KeepGlyphs::No);
    }
    const auto option = form.fields.find("font_option");
    return named_font(state, option != form.fields.end() ? option->second : state.fonts.front());
}

Result<render::RenderJob> assemble_job(AppState& state, UploadForm form) {
    Parameters params = TRY(parse_form_settings(form.fields));
    // Fine edits are bound to one layout, so they need the same seed every time.
    if (!form.fields.contains("seed") && !params.fine_edit)
        params.seed = platform::random_seed<std::uint64_t>();

    const fonts::FontRef primary = TRY(primary_font(state, form));
    auto text = form.fields.extract("text");
    if (!text) return missing_text();
    fonts::FontSet font_set = TRY(resolve_font(primary, text.mapped(), state));

    render::RenderJob job{.params = std::move(params),
                          .text = std::move(text.mapped()),
                          .fonts = std::move(font_set),
                          .background = std::nullopt,
                          .limits = state.config.limits};
    if (auto background = form.files.extract("background_image")) {
        job.background = std::move(background.mapped().bytes);
    }
    return job;
}

ResultKind choose_result(const Parameters& params) {
    if (params.pdf_save) return ResultKind::Pdf;
    if (!params.preview) return ResultKind::Zip;
    // The blur softens paper and ink together, so it cannot be delivered in layers.
    if (params.ink_layers && !exporting::blurs(params.export_blur)) return ResultKind::Layers;
    return params.full_preview ? ResultKind::Images : ResultKind::Png;
}

/// The disk is waited on before the lock is taken, so that polls, submissions and cancellations
/// do not wait with it. A cancellation meanwhile finds the task running, and the run then leaves
/// no file: under the lock, a task either completes or is found cancelled.
Result<> commit(const TaskContext& task, const fs::path& partial, const fs::path& final,
                ResultKind kind) {
    TRY(check_cancelled(task.cancel));
    TRY(platform::move_replacing(partial, final));
    // A task answered as completed must find its file after a power cut.
    TRY(platform::sync_directory(final.parent_path()));
    const auto manager = task.state.tasks.lock();
    TRY(check_cancelled(task.cancel));
    return manager->complete(task.id, final, kind);
}

}  // namespace

Result<> run_job(const TaskContext& task, UploadForm form) {
    TRY(check_cancelled(task.cancel));
    const render::RenderJob job = TRY(assemble_job(task.state, std::move(form)));
    TRY(task.state.tasks.lock()->begin_rendering(task.id));

    const ResultKind kind = choose_result(job.params);
    const fs::path dir = task.state.tasks.lock()->results_dir();
    const fs::path partial = (dir / task.id).replace_extension("partial");
    const fs::path final = (dir / task.id).replace_extension(format_of(kind).extension);
    platform::File file = TRY(platform::File::create(partial));
    ScopeExit discard([&] {
        (void)platform::remove_file(partial);
        (void)platform::remove_file(final);
    });

    TRY(write_output(kind, file, job, task));
    TRY(check_cancelled(task.cancel));
    TRY(file.sync());
    file.close();
    TRY(commit(task, partial, final, kind));
    discard.dismiss();
    return {};
}

}  // namespace talvine::engine::render_job
