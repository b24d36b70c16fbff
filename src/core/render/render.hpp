#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/bytes.hpp"
#include "base/cancel.hpp"
#include "base/resource_limits.hpp"
#include "base/result.hpp"
#include "core/fine_edit/fine_page.hpp"
#include "core/fonts/font_set.hpp"
#include "core/imaging/image.hpp"
#include "core/imaging/paper/projection.hpp"
#include "core/parameters.hpp"

/// The entry to the rendering library: a text goes in, and pages come out one by one.
namespace talvine::render {

struct RenderJob {
    Parameters params;
    std::string text;
    fonts::FontSet fonts;
    /// An encoded picture that gives the pages their paper and size, unless `params` has a size.
    std::optional<Bytes> background;
    ResourceLimits limits;
};

// Sinks run on the rendering thread and get each page once, in order, with its index counted from
// 0. An error of theirs ends the job.

/// Takes finished pages. It polls the cancel flag and reports progress itself. A sink that only
/// reads the page, and does not move from it, lets the next page reuse its memory.
struct PageSink {
    std::function<Result<>(std::uint64_t page_index, RgbaImage&& page)> accept;
};

/// A page with its paper and its ink apart, for a client that composites them itself.
struct LayeredPagePacket {
    std::string paper;                       ///< A base64 PNG.
    std::optional<std::string> camera_exif;  ///< Base64.
    std::optional<std::string> ink;  ///< A base64 PNG, black with the coverage as its alpha.
    std::optional<fine_edit::FinePage> fine;  ///< In place of `ink` when `fine_edit` is on.
};

/// Takes layered pages; the job needs `ink_layers` or `fine_edit`. With `only_page`, that page has
/// the index 0.
struct PacketSink {
    Bytes camera_exif;
    std::function<Result<>(std::uint64_t page_index, LayeredPagePacket packet)> accept_packet;
    /// Optional; called after each packet with the number of pages completed.
    std::function<Result<>(std::uint64_t pages_completed)> report_progress = {};
};

/// Takes the glyph records of a `fine_edit` job's pages, in layout order. Nothing is painted.
struct GlyphSink {
    std::function<Result<>(std::uint64_t page_index, std::vector<fine_edit::FineGlyphImage> glyphs)>
        accept_glyphs;
};

/// Keeps no page: the job is laid out only to learn how many pages it has.
struct CountingSink {};

using Sink = std::variant<PageSink, PacketSink, GlyphSink, CountingSink>;

/// A photograph of the paper, into which the pages of a `PageSink` are put.
struct PhotoScene {
    const imaging::PaperProjection& projection;
    const RgbaImage& photograph;
};

inline constexpr std::uint64_t kAllPages = std::numeric_limits<std::uint64_t>::max();

struct RenderOptions {
    /// The job stops after this many pages.
    std::uint64_t page_target = kAllPages;
    /// The one page, counted from 1, that reaches the sink. The others are laid out, not painted.
    std::optional<std::uint64_t> only_page = {};
    /// Pages start out transparent, not as paper.
    bool transparent = false;
    std::optional<PhotoScene> photo = {};
};

enum class OutputKind : std::uint8_t { Png, Layered, Pdf, Zip };

/// The options that a kind of output calls for: `preview_page` counts for PNG and layered pages,
/// and a PDF is never transparent.
RenderOptions options_for(OutputKind kind, const Parameters& params);

/// The settings as the paper of a page of that size is printed: homework leaves a row's margin
/// above and below its writing, where the paper then has no rules or squares.
Parameters paper_parameters(const Parameters& params, std::uint32_t width, std::uint32_t height);

/// An empty sheet of generated paper, if the settings suit a page of that size.
Result<RgbaImage> ink_canvas(std::uint32_t width, std::uint32_t height, const Parameters& params,
                             const ResourceLimits& limits);

/// How far a job went.
struct RenderedPages {
    /// Completed, kept or not.
    std::uint64_t count = 0;
    /// The text goes on beyond the last page, which the page target, or a preview of the first
    /// page only, left out.
    bool text_goes_on = false;
};

/// Lays the job out and hands each page to the sink as soon as it is complete. After an error, the
/// pages already handed on stay with the sink.
Result<RenderedPages> render_pages(const RenderJob& job, const CancelFlag& cancel,
                                   const RenderOptions& options, const Sink& sink);

}  // namespace talvine::render
