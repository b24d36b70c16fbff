#include "mcp/engine/render_job.hpp"

#include <algorithm>
#include <utility>

#include "base/numeric.hpp"
#include "core/imaging/decode.hpp"
#include "mcp/engine/control_mapping.hpp"
#include "mcp/engine/draft_fonts.hpp"
#include "mcp/error.hpp"
#include "mcp/limits.hpp"

namespace talvine::mcp::engine {
namespace {

/// The job of a section as it was saved, for laying out: a photograph plays no part in that.
Result<render::RenderJob> saved_job(EngineState& state, const drafts::DraftSettings& settings,
                                    const drafts::PreparedSection& section) {
    auto edits = TRY(drafts::glyph_edits_at(settings, section));
    std::optional<Bytes> background;
    if (paper_projection(settings) == nullptr) background = TRY(drafts::paper_image(settings));
    return render_input(state, settings, section, std::move(background), std::move(edits));
}

/// The size that a draft was given, by its style or a tuned control, before the rulings of its
/// paper chose one.
float given_size(const drafts::DraftSettings& settings) {
    const json::Value& controls = settings.controls;
    const auto tuned =
        controls.contains("font_size") ? json::as_f64(controls["font_size"]) : std::nullopt;
    return std::max(1.0F, tuned ? static_cast<float>(*tuned) : settings.style.font_size);
}

}  // namespace

const imaging::PaperProjection* paper_projection(const drafts::DraftSettings& settings) {
    const std::optional<PaperLayout>& paper = settings.paper_layout;
    return paper && paper->projection ? &*paper->projection : nullptr;
}

Result<drafts::PreparedSection> load_section(const drafts::DraftSettings& settings,
                                             std::uint32_t number, std::string_view missing) {
    auto sections =
        drafts::prepared_sections(settings.database, settings.draft_id, settings.revision, number);
    if (sections) return std::move(sections->back());
    if (sections.error().message == drafts::kNoSuchSection) return refuse(std::string(missing));
    return fail(sections.error());
}

Result<std::optional<PaperPhoto>> original_photo(const drafts::DraftSettings& settings,
                                                 std::optional<Bytes>& paper) {
    if (paper_projection(settings) == nullptr) return std::nullopt;
    const std::optional<Bytes> bytes = std::exchange(paper, std::nullopt);
    if (!bytes) return refuse("Missing original photograph");
    RgbaImage image = TRY(imaging::decode_image_limited(*bytes, kLimits));
    return PaperPhoto{*settings.paper_layout, std::move(image)};
}

Result<DraftPaper> load_paper(const drafts::DraftSettings& settings) {
    DraftPaper paper;
    paper.background = TRY(drafts::paper_image(settings));
    const ByteSpan file = paper.background ? ByteSpan(*paper.background) : ByteSpan();
    paper.camera = TRY(drafts::camera_from_settings(settings, file));
    paper.photo = TRY(original_photo(settings, paper.background));
    return paper;
}

Result<render::RenderJob> render_input(EngineState& state, const drafts::DraftSettings& settings,
                                       const drafts::PreparedSection& section,
                                       std::optional<Bytes> background,
                                       std::optional<drafts::GlyphEdits> edits) {
    fonts::FontRef font = TRY(load_draft_font(state, settings, current_font(settings)));
    return build_render_job(state, settings, section, std::move(background), std::move(edits),
                            std::move(font));
}

Result<render::RenderJob> build_render_job(EngineState& state,
                                           const drafts::DraftSettings& settings,
                                           const drafts::PreparedSection& section,
                                           std::optional<Bytes> background,
                                           std::optional<drafts::GlyphEdits> edits,
                                           fonts::FontRef primary) {
    fonts::FontSet fonts = TRY(check_font(std::move(primary), section.prepared, state));
    Parameters params =
        TRY(controls::effective_parameters(settings, section.number, settings.controls));
    // A draft's spread of sizes is in pixels at the size that it was given, where the library's is
    // at the desktop's: at that size the hand varies as it was tuned to, and where the rulings of
    // the paper choose a smaller size, it varies in proportion.
    params.font_size_sigma = font_size_sigma_for(params.font_size_sigma, given_size(settings));
    params.fine_edits = edits ? std::optional(std::move(edits->adjustments)) : std::nullopt;
    // Every page is drawn as its glyph layout describes it, with or without edits, so that a first
    // edit changes only the glyphs that it names, also on a half-transparent sheet of paper.
    params.fine_edit = true;
    if (paper_projection(settings) != nullptr) {
        // The text is laid out on a bare sheet of the paper's size; the photograph has the rulings.
        params.width = settings.paper_layout->width;
        params.height = settings.paper_layout->height;
        params.paper_pattern.reset();
        params.underlined = false;
    }
    return render::RenderJob{std::move(params), section.prepared, std::move(fonts),
                             std::move(background), kLimits};
}

Result<render::RenderJob> page_inputs(EngineState& state, const drafts::DraftSettings& settings,
                                      const drafts::PreparedSection& section) {
    return saved_job(state, settings, section);
}

Result<std::uint32_t> count_pages(EngineState& state, const drafts::DraftSettings& settings,
                                  const drafts::PreparedSection& section,
                                  const CancelFlag& cancel) {
    const render::RenderJob job = TRY(saved_job(state, settings, section));
    const std::uint64_t pages =
        TRY(render::render_pages(job, cancel, {}, render::CountingSink{})).count;
    return saturate_cast<std::uint32_t>(pages);
}

Result<render::RenderOptions> painting_options(const render::RenderJob& job,
                                               const std::optional<PaperPhoto>& photo) {
    const Parameters& params = job.params;
    if (!photo) return render::options_for(render::OutputKind::Png, params);
    if (!params.fine_edit || !params.width || !params.height) {
        return fail("invalid_parameter", "Photo projection requires a paper-space fine layout");
    }
    return render::RenderOptions{
        .transparent = true, .photo = render::PhotoScene{*photo->layout.projection, photo->image}};
}

}  // namespace talvine::mcp::engine
