#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/resource_limits.hpp"
#include "core/document/pdf_page.hpp"
#include "pdf/page/occlusion_grid.hpp"
#include "pdf/reader/device.hpp"

namespace talvine::pdf {

using pdf_page::PdfTextLine;

/// Adds a line to the list, as the continuation of the last one if it follows that closely.
void merge_line(std::vector<PdfTextLine>& lines, PdfTextLine line);

/// A glyph as a piece of a line, in drawing order.
struct TextPiece {
    PdfTextLine line;
    /// The tagged operation that showed it, if any.
    std::optional<std::size_t> tag;
    /// Whether it can be taken off the page.
    bool liftable = false;
};

struct TextFindings {
    /// Of every glyph that can be seen, in drawing order.
    std::vector<TextPiece> pieces;
    /// For each tagged operation, cleared for good when one of its glyphs cannot be taken off the
    /// page.
    std::vector<bool> editable;
    std::uint64_t chars_used = 0;
    /// Whether some text has to stay in the picture, in sight.
    bool unsupported = false;
    bool image_over_limit = false;
};

/// Decides which text of a page can be lifted off and written again: text that stands upright on a
/// plain background, unclipped, with nothing painted over it. Each operation that may qualify is
/// wrapped in marked content, tagged with `tag_prefix` and its index.
class TextDevice final : public Device {
public:
    TextDevice(const Box& page_box, const ResourceLimits& limits, std::string tag_prefix,
               std::size_t tag_count);

    [[nodiscard]] bool wants_ink() const override { return true; }
    void draw_glyph(const Glyph& glyph, const Paint& paint, const Surroundings& around) override;
    void draw_image(const Box& box, std::uint64_t pixels, const Surroundings& around) override;
    void fill_box(const Box& box, const Paint& paint, const Surroundings& around) override;
    void paint_within(const Box& box) override;
    void begin_marked_content(std::string_view tag) override;
    void end_marked_content() override { tag_.reset(); }

    /// Whether the page was too crowded to examine to its end.
    [[nodiscard]] bool gave_up() const { return occupancy_.is_exhausted(); }
    TextFindings take_findings() { return std::move(findings_); }

private:
    /// What becomes of a glyph: lifted off, left in the picture where it cannot be seen anyway,
    /// as white space or text in the colour of the paper under it, or left there in sight.
    enum class Fate { Lifted, Unseen, Stays };
    /// What becomes of a glyph whose piece of a line is `line`.
    Fate fate_of(const Glyph& glyph, const PdfTextLine& line, const Paint& paint,
                 const Surroundings& around);
    /// Whether the clip leaves a box whole.
    [[nodiscard]] bool is_unclipped(const Box& box, const Surroundings& around) const;
    void keep_in_picture(std::optional<std::size_t> tag);
    void cover(Mark mark);

    Box page_box_;
    ResourceLimits limits_;
    std::string tag_prefix_;
    OcclusionGrid occupancy_;
    /// The operation whose glyphs are arriving, if it is a tagged one.
    std::optional<std::size_t> tag_;
    TextFindings findings_;
};

}  // namespace talvine::pdf
