#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/fine_edit/level.hpp"
#include "core/render/ink/coverage.hpp"
#include "core/render/render.hpp"

namespace talvine::render {

/// A job's stored edits by the id of their glyph.
using EditsByGlyph = std::unordered_map<std::uint32_t, const Adjustment*>;

/// The page being filled, from its first glyph to its hand-over to the sink.
///
/// Every job is laid out the same way, glyph by glyph, whatever its output: so that a page looks
/// the same before and after its first edit, and its glyph records describe the page that was
/// shown. The job's random draws are made for every page, since later pages depend on them, but
/// only a page that the sink keeps is painted. All buffers are reused from page to page.
class Canvas {
public:
    /// `blank` is the paper, or a transparent image. The other arguments must outlive the canvas.
    Canvas(RgbaImage blank, const RenderJob& job, const Parameters& config,
           const RenderOptions& options, const Sink& sink, const CancelFlag& cancel);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    /// Leaves its pages' memory to the thread's next job.
    ~Canvas();

    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    /// The job's parameters as its paper is printed.
    const Parameters& paper() const { return paper_; }
    /// Whether the sink wants the current page.
    bool is_kept() const;
    /// How many pages have been handed on or skipped.
    std::uint64_t page_count() const { return page_count_; }

    /// Keeps a glyph until the page is complete, within the page's ink budget.
    Result<> push_item(fine_edit::FineGlyphImage item);
    std::span<fine_edit::FineGlyphImage> items() { return items_; }
    /// Takes back the glyphs kept from `first` on.
    void drop_items(std::size_t first);
    /// The bytes of coverage that `push_item` still accepts.
    std::uint64_t ink_budget_left() const;

    /// Completes the page and gives it to the sink, if that wants it.
    Result<> hand_on();
    /// Makes the canvas blank for the next page.
    void start_next_page();

private:
    /// Draws the glyphs that `wanted` accepts onto the page, with the job's edits.
    Result<> paint_items(bool (*wanted)(const fine_edit::FineGlyphImage&));
    /// The coverage of the page's writing, without its illustrations.
    Result<InkCoverage> writing_coverage();

    Result<> deliver(const PageSink& sink);
    Result<> deliver(const PacketSink& sink);
    Result<> deliver(const GlyphSink& sink);
    Result<> deliver(const CountingSink&) { return {}; }
    Result<std::string> encoded_paper();

    const RenderJob& job_;
    const Parameters& config_;
    const RenderOptions& options_;
    const Sink& sink_;
    const CancelFlag& cancel_;
    std::uint32_t width_;
    std::uint32_t height_;
    std::uint64_t page_count_ = 0;
    /// The job's parameters as glyphs are painted with them.
    Parameters paint_look_;
    /// And as its paper is printed.
    Parameters paper_;

    /// What further pages start from when the paper is a picture.
    std::optional<RgbaImage> paper_template_;
    RgbaImage page_;
    bool page_is_blank_ = true;
    std::optional<std::string> encoded_blank_page_;
    /// For layered pages without `fine_edit`: the writing in black, apart from the paper.
    std::optional<RgbaImage> ink_layer_;

    std::vector<fine_edit::FineGlyphImage> items_;
    std::uint64_t ink_used_ = 0;
    fine_edit::FineKeys fine_keys_;
    /// Empty unless the job has `fine_edit`.
    EditsByGlyph edits_by_glyph_;
};

}  // namespace talvine::render
