#pragma once

#include <cstdint>
#include <optional>

#include "core/render/render.hpp"
#include "mcp/drafts/revisions.hpp"
#include "mcp/engine/engine_state.hpp"

/// From a section of a draft to a job for the rendering library. A draft has one of three papers:
/// a preset one, drawn from the parameters; an imported picture, which is the job's background; or
/// a photograph with a projection, into which the finished transparent pages are warped.
namespace talvine::mcp::engine {

/// Null unless the draft is written on a photograph with a projection.
const imaging::PaperProjection* paper_projection(const drafts::DraftSettings& settings);

/// A section at the revision of `settings`; refused as `missing` if that has no such section.
Result<drafts::PreparedSection> load_section(const drafts::DraftSettings& settings,
                                             std::uint32_t number,
                                             std::string_view missing = "Unknown section");

struct PaperPhoto {
    /// Always has a projection.
    PaperLayout layout;
    RgbaImage image;
};

/// With a projection, takes the bytes out of `paper` and decodes them. Without one there is no
/// photograph, and `paper` stays to be the job's background.
Result<std::optional<PaperPhoto>> original_photo(const drafts::DraftSettings& settings,
                                                 std::optional<Bytes>& paper);

/// What painting needs of a draft's paper. At most one of the first two is present.
struct DraftPaper {
    std::optional<Bytes> background;
    std::optional<PaperPhoto> photo;
    exporting::ExifResult camera;
};

Result<DraftPaper> load_paper(const drafts::DraftSettings& settings);

/// The job of a section in the draft's font.
Result<render::RenderJob> render_input(EngineState& state, const drafts::DraftSettings& settings,
                                       const drafts::PreparedSection& section,
                                       std::optional<Bytes> background,
                                       std::optional<drafts::GlyphEdits> edits);

/// The same in any font.
Result<render::RenderJob> build_render_job(EngineState& state,
                                           const drafts::DraftSettings& settings,
                                           const drafts::PreparedSection& section,
                                           std::optional<Bytes> background,
                                           std::optional<drafts::GlyphEdits> edits,
                                           fonts::FontRef primary);

/// The job of a section with its saved glyph edits and with fine editing on, to learn its layout.
Result<render::RenderJob> page_inputs(EngineState& state, const drafts::DraftSettings& settings,
                                      const drafts::PreparedSection& section);

Result<std::uint32_t> count_pages(EngineState& state, const drafts::DraftSettings& settings,
                                  const drafts::PreparedSection& section, const CancelFlag& cancel);

/// How all pages of a job are painted. The options refer to `photo`.
Result<render::RenderOptions> painting_options(const render::RenderJob& job,
                                               const std::optional<PaperPhoto>& photo);

}  // namespace talvine::mcp::engine
