#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/result.hpp"
#include "core/render/composition.hpp"
#include "core/render/grid_squares.hpp"
#include "core/render/page_state.hpp"
#include "core/render/units.hpp"

namespace talvine::render {

/// A job's text, parsed and cut into units. The units point into `items`.
struct PageText {
    text::ItemList items;
    std::vector<Unit> units;
    /// One range for each item, or none.
    std::vector<fine_edit::SourceRange> source_map;
};

/// Sets units on lines: indents, right alignment, line breaks and the pen's advance. Every `index`
/// is that of a unit, and units come in text order.
class ParagraphLayout {
public:
    ParagraphLayout(PageState& page, const PageText& text, Composer& composer);

    /// Moves the pen to the start of the paragraph, if this unit begins one.
    Result<> begin_paragraph(std::size_t index);

    /// Moves the pen so that the units after this one end at the right limit.
    Result<> align_right(std::size_t index);

    /// Whether the line that this line feed ends is a paragraph of its own that introduces a table,
    /// a drawing, a picture or a formula written on its own lines, which begins right after it; or
    /// one of a few headings in a row, each a paragraph of one line, over such a paragraph.
    PageState::LeadsIn line_feed(std::size_t index);

    /// Composes a text unit and appends it to the line, drawing the line first if it is full.
    Result<> place_text(std::size_t index);

private:
    /// What a unit asks of the line, in pixels from the pen.
    struct Footprint {
        float jitter;
        float ink_left;
        float ink_right;
        /// How far it reaches when breaking lines: the end of its cell or of its ink.
        float reach;
        /// A character of the grid, which stands in the middle of a square of grid paper; its
        /// ink's columns from the pen are then those of its written strokes.
        bool in_square = false;
    };
    /// A unit of a right-aligned line on grid paper, measured before it is written.
    struct MeasuredUnit {
        bool in_square;
        float ink_width;
        float right;
        float advance;
    };

    bool is_homework() const { return config_.layout_style == LayoutStyle::homework; }
    Result<> begin_homework_paragraph(std::size_t index, bool indent);
    bool fit_cell(glyph::Glyph& glyph, const Unit& unit) const;

    /// The x at which the unit goes; nothing when it is left out.
    Result<std::optional<float>> place_unit(std::size_t index, const Footprint& footprint);
    /// Where a word that begins with this unit may start at the earliest, after the blanks that
    /// part it from the word before.
    float word_start(std::size_t index) const;
    /// Where a decimal point or a comma between digits, or the digit after it, starts: as far from
    /// the ink before it at the line as the mark should stand, whatever the advance, and clear of
    /// that ink above the line. Anywhere for other units.
    float separator_start(std::size_t index, const glyph::Glyph& glyph) const;
    float wanted_x(const Footprint& footprint) const;
    /// The squares that a character of the grid with ink `width` wide takes from the pen on, if
    /// they fit on the line.
    std::optional<GridSquares::Span> square_for(float pen, float width) const;
    /// Where a right-aligned line starts on grid paper, in a square, so that it ends as near the
    /// right limit as its squares let it.
    float right_aligned_start(std::span<const MeasuredUnit> line) const;
    /// Where a line that starts at `x` after a break begins the glyphs that it carries over: a
    /// character of the grid moves by whole squares.
    float carried_start(std::optional<std::size_t> carried, float x) const;
    /// The pen moved off the wall before the first square of a line, on grid paper.
    float inside_squares(float x) const;
    bool overflows(const Footprint& footprint) const;
    /// Moves the line left by `distance`, or on grid paper by a square, as far as the margin lets
    /// it; whether it moved.
    bool shift_line_left(float distance);
    bool fits_after_last_ink(std::size_t index, const Footprint& footprint) const;
    Result<> break_standard(std::size_t index, const Footprint& footprint);
    Result<> break_homework(std::size_t index, const Footprint& footprint);
    /// Where the line breaks so as not to part a number at a decimal point or a comma between
    /// digits, given where it would break (nothing for before the overflowing unit at `index`).
    std::optional<std::size_t> whole_number(std::optional<std::size_t> carried,
                                            std::size_t index) const;
    /// The same for an address, a number with its sign or unit, or an inline formula.
    std::optional<std::size_t> whole_run(std::optional<std::size_t> carried,
                                         std::size_t index) const;
    std::optional<char32_t> character_before(const Unit& unit) const;
    /// Whether the unit starts with a mark that must not start a line, as a homework group of a
    /// closing quotation mark and its comma does.
    bool is_closing(const Unit& unit) const;
    PlacedGlyph line_entry(std::size_t index, ComposedUnit composed, bool in_cell) const;

    PageState& page_;
    const Parameters& config_;
    const PageText& text_;
    Composer& composer_;
    const float right_limit_;
    const GridSquares squares_;
    /// For each item, whether the line may not break before it.
    const std::vector<bool> kept_whole_;
    /// Where a line starts after a break; homework hangs lines under the text of their question.
    float continuation_x_;
    std::size_t break_opportunity_ = 0;
    /// Where the last question began: its page, its line of that page and its line of the job.
    std::uint64_t last_question_page_ = 0;
    std::uint64_t last_question_line_ = 0;
    std::uint64_t last_question_job_line_ = 0;
    /// The lines of the job drawn before the current paragraph began.
    std::uint64_t lines_before_paragraph_ = 0;
    std::size_t paragraph_start_ = 0;
    /// The paragraphs of one line that read as headings, each right after the last, up to the
    /// last line feed.
    std::size_t headings_in_a_row_ = 0;
    bool right_aligned_ = false;
};

}  // namespace talvine::render
