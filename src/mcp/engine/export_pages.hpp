#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "mcp/engine/render_job.hpp"
#include "mcp/inputs/page_tools.hpp"

namespace talvine::mcp::engine {

struct ExportJob {
    const drafts::DraftSettings& settings;
    std::span<const drafts::PreparedSection> sections;
    inputs::Format format = inputs::Format::Pdf;
    /// For the pages of a ZIP.
    std::optional<ExportBlur> blur;
    /// Sees each page once it is in the file, as it was before any blur. `page` counts from 1
    /// within the section.
    std::function<void(std::uint32_t section, std::uint32_t page, const RgbaImage& image)> on_page;
};

/// Takes the next bytes of the file.
using FileSink = std::function<Result<>(ByteSpan)>;

/// Renders all sections as one PDF, or one ZIP of PNG files, and returns the number of pages.
Result<std::uint64_t> render_export(EngineState& state, const ExportJob& job, const FileSink& file,
                                    const CancelFlag& cancel);

}  // namespace talvine::mcp::engine
