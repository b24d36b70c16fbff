#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "mcp/engine/render_job.hpp"

/// Single painted pages. Pages count from 1 within their section.
namespace talvine::mcp::engine {

/// Refuses a page number that no section can have.
Result<> check_page_number(std::uint64_t page);

/// A page beyond the end of the job's text is `invalid_page`.
Result<RgbaImage> render_job_page(const render::RenderJob& job,
                                  const std::optional<PaperPhoto>& photo, const CancelFlag& cancel,
                                  std::uint64_t page);

/// The same, but such a failure tells the client where the pages go on.
Result<RgbaImage> render_section_page(const drafts::DraftSettings& settings, std::uint32_t section,
                                      const render::RenderJob& job,
                                      const std::optional<PaperPhoto>& photo,
                                      const CancelFlag& cancel, std::uint64_t page);

struct RenderedPage {
    std::string png_base64;
    /// The job named its page size, rather than taking it from a paper image.
    bool explicit_size = false;
    /// The job was drawn glyph by glyph.
    bool fine_edit = false;
    /// It came from the cache, without rendering.
    bool cached = false;
};

/// A page as a PNG with the draft's camera data. `fresh` renders it even if it is cached.
Result<RenderedPage> render_page_image(EngineState& state, const drafts::DraftSettings& settings,
                                       const drafts::PreparedSection& section, std::uint64_t page,
                                       bool fresh, const CancelFlag& cancel);

}  // namespace talvine::mcp::engine
