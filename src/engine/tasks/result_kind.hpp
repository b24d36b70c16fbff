#pragma once

#include <optional>
#include <string_view>

namespace talvine::engine::tasks {

/// What a task's result file holds.
enum class ResultKind {
    Pdf,
    /// One PNG a page.
    Zip,
    /// The first page.
    Png,
    /// A JSON list of base64 PNGs.
    Images,
    /// A JSON list of pages with their paper and ink apart.
    Layers,
};

struct ResultFormat {
    std::string_view extension;
    std::string_view content_type;
    /// Only what a user saves has a download name; previews have none.
    std::optional<std::string_view> filename;
};

constexpr ResultFormat format_of(ResultKind kind) {
    switch (kind) {
        case ResultKind::Pdf: return {"pdf", "application/pdf", "images.pdf"};
        case ResultKind::Zip: return {"zip", "application/zip", "images.zip"};
        case ResultKind::Png: return {"png", "image/png", std::nullopt};
        case ResultKind::Images:
        case ResultKind::Layers: break;
    }
    return {"json", "application/json", std::nullopt};
}

}  // namespace talvine::engine::tasks
