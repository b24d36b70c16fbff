#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fwd.hpp"
#include "core/export/blur_settings.hpp"
#include "mcp/inputs/feedback_origin.hpp"

/// The arguments of the tools that preview, annotate and export rendered pages.
namespace talvine::mcp::inputs {

enum class PreviewView { Review, Paper, Image, Layout };

/// Vertices as {x, y}, in pixels of the output image.
using Polygon = std::vector<std::array<std::int32_t, 2>>;

/// The arguments of `preview_handwriting`.
struct Preview {
    std::optional<std::string> rsi_task_id;
    std::optional<double> export_blur_px;
    std::optional<Gradient> export_blur_gradient;
    std::optional<std::uint32_t> compare_revision;
    std::optional<std::string> before_review_id;
    std::optional<Polygon> region;
    std::optional<Polygon> previous_region;
    std::optional<bool> illustrations_only;
    std::optional<bool> drawings_only;
    /// None means `Image`.
    std::optional<PreviewView> view;
    bool fresh = false;
    std::optional<std::size_t> offset;
    std::optional<std::size_t> limit;
    std::string draft_id;
    std::optional<std::uint32_t> revision;
    std::optional<std::uint32_t> section;
    std::optional<std::size_t> page;
};

/// The arguments of `annotate_review`.
struct ReviewFeedback {
    std::string draft_id;
    std::string review_id;
    FeedbackOrigin origin{};
    std::string text;
};

enum class Format { Pdf, Zip };

/// The arguments of `export_handwriting`.
struct Export {
    std::string draft_id;
    std::optional<std::string> rsi_task_id;
    std::optional<std::uint32_t> revision;
    /// None means `Pdf`.
    std::optional<Format> format;
    std::optional<double> export_blur_px;
    std::optional<Gradient> export_blur_gradient;
    bool include_file = false;
    /// None when the host does not report; an empty list when it reports that it used none.
    std::optional<std::vector<std::string>> applied_experience_ids;
};

json::Enumeration<PreviewView> describe(json::Tag<PreviewView>);
json::Record<Preview> describe(json::Tag<Preview>);
json::Record<ReviewFeedback> describe(json::Tag<ReviewFeedback>);
json::Enumeration<Format> describe(json::Tag<Format>);
json::Record<Export> describe(json::Tag<Export>);

}  // namespace talvine::mcp::inputs
