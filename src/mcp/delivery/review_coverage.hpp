#pragma once

#include <optional>
#include <string>

#include "core/export/blur_settings.hpp"
#include "mcp/engine/page_checks.hpp"

/// What the reply to an export says: how far its pages were reviewed, the file itself, and what the
/// client might do next.
namespace talvine::mcp::delivery {

/// What decides how the findings of the page checks are put.
struct ExportKind {
    bool zip = false;
    /// None for a blur without strength.
    std::optional<ExportBlur> blur;
    /// The paper is preset or photographed, not artwork or clean notes.
    bool photo_or_plain = false;
    /// Preset paper that previews leave transparent.
    bool transparent_preview = false;
    /// The ink of all text is fully transparent.
    bool global_text_ink_zero = false;
};

/// How far an export's pages are backed by reviews.
struct ReviewCoverage {
    /// The "review" member of the reply.
    json::Value review;
    /// The same in sentences.
    std::string summary;
    /// A line of its own, with its line break; empty unless writing runs into rulings.
    std::string ruled_row_warning;
    /// The ink may not be visible on every page.
    bool visibility_in_doubt = false;
};

ReviewCoverage review_coverage(const engine::ExportPageChecks& checks, const ExportKind& kind);

}  // namespace talvine::mcp::delivery
