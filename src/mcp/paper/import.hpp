#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "mcp/inputs/paper_layout.hpp"
#include "mcp/paper/edge_samples.hpp"

/// The user's own paper. It is read and measured once, when its draft is created.
namespace talvine::mcp::paper {

struct PaperRequest {
    std::filesystem::path path;
    /// Sets the line spacing of a paper without rows of its own.
    std::uint8_t font_size = 0;
    inputs::PaperMode mode = inputs::PaperMode::Photo;
    std::optional<std::vector<inputs::Guide>> guides;
    /// None to tell from the image.
    std::optional<inputs::PaperScene> scene;
};

struct ImportedPaper {
    /// The file as it was read, or the straightened sheet.
    Bytes image;
    /// Taken unless the requested scene rules out a photograph.
    std::optional<focus::PaperEdgeSamples> edge_samples;
    PaperLayout layout;
};

Result<ImportedPaper> import_paper(const PaperRequest& request);

}  // namespace talvine::mcp::paper
