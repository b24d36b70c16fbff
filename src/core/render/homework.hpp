#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/parameters.hpp"
#include "core/render/units.hpp"

/// The homework layout: roomier margins, steps of a calculation kept whole, and lines that hang
/// under their question's number.
namespace talvine::render::homework {

/// The job's parameters with the margins widened, unless rows follow the paper's own lines.
Parameters layout_config(Parameters parameters, std::uint32_t page_width,
                         std::uint32_t page_height);

/// Regroups the layout units so that numbers, words, short brackets and steps such as "= 5" are
/// each one unit, together with the punctuation after them. A decimal point or a comma between
/// digits stands by itself, so that the digits around it may be kept clear of it. `in_squares`:
/// each Chinese character and full-width mark stands in a square of grid paper of its own.
std::vector<Unit> split_units(text::ItemSpan items, bool in_squares);

/// Whether a line may well break after the group: it ends in a blank or a sentence mark.
bool breaks_after(const Unit& group);

/// Whether the group starts with a relation sign, before which a line may well break.
bool relation_start(const Unit& group);

/// The label that opens a paragraph, such as "1.", "（2）", "a)" or a bullet.
struct QuestionLabel {
    /// The label with the blanks around it, in characters; 0 without a label.
    std::size_t prefix_chars = 0;
    /// Sub-questions and bullets are indented.
    float label_indent = 0;
    bool starts_question = false;
    /// The paragraph starts with "第…题".
    bool question_word = false;

    bool operator==(const QuestionLabel&) const = default;
};

/// `paragraph` holds the items from the paragraph's first on; it may run past the paragraph's end.
QuestionLabel question_number(text::ItemSpan paragraph, float font_size);

}  // namespace talvine::render::homework
