#pragma once

#include <cstddef>

#include "pdf/text/stretch.hpp"

namespace talvine::pdf::layout {

/// Moves the notes set in the margin beside a stretch's text to its front, and gives how many
/// there are: they are read before the text, so that its paragraphs run on beside them. A note
/// is a text as long as a gutter follows, that ends a gutter's width short of the edge where most
/// lines of the stretch start, with the text of its line beyond the gap; most notes stand beside a
/// line that goes on from the line above, as the lines of a paragraph do, where the mark or the
/// label of an item starts a line after one that ends the item before it.
std::size_t move_margin_notes(Segments stretch);

}  // namespace talvine::pdf::layout
