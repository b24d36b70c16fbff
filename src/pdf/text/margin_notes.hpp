#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "pdf/text/stretch.hpp"

namespace talvine::pdf::layout {

/// Moves the notes set in the margin beside a stretch's text to its front, and gives how many
/// there are: they are read before the text, so that its paragraphs run on beside them. A note
/// is a text as long as a gutter follows, that ends a gutter's width short of the edge where most
/// lines of the stretch start, with the text of its line beyond the gap; most notes stand beside a
/// line that goes on from the line above, as the lines of a paragraph do, where the mark or the
/// label of an item starts a line after one that ends the item before it.
std::size_t move_margin_notes(Segments stretch);

/// Moves the notes set in either margin of a page's block of text to its front, and gives how
/// many there are, before the page is divided: they are read before its text, which otherwise
/// runs on beside them, and do not make columns of their own. A note is a short text of words
/// that stands clear of the measure, where most of the page's lines end and most of those that
/// reach that end start, beside a line of a block whose lines mostly fill that measure.
std::size_t take_margin_notes(Segments page);

/// The segments of a page's direction with the names set in its left margin so close before the
/// lines of its block of text that each starts the segment of its line, as the commands that a
/// paragraph documents beside its lines, parted from those lines, where `take_margin_notes` then
/// reads all of them as notes; none where no name is parted so.
std::optional<std::vector<TextSegment>> part_margin_names(Segments page);

/// Moves the numbers of the lines of a stretch, printed in a margin beside them as a legal page
/// or a listing numbers its lines, to its end, and gives how many there are: they are read apart
/// from the text, so that the lines beside them are measured and joined as their own. Such
/// numbers stand in a column of their own at one side of the text, each on the baseline of a
/// line, aligned at one edge, and count up with the lines, on every line or every few, most of
/// them beside a line of prose that ends together with others, as justified lines do. The
/// numbers of verse, on every line or every few, stay with their lines.
///
/// Beside a column of numbers in the left margin, the few figures in the right margin that
/// `move_lone_numbers` would take are notes on their lines, as dates, and go to the stretch's
/// front, where the notes of a margin are read.
struct MovedLineNumbers {
    /// The notes at the stretch's front.
    std::size_t notes = 0;
    /// The numbers at its end.
    std::size_t numbers = 0;
};
MovedLineNumbers move_line_numbers(Segments stretch);

/// Moves to a stretch's end, as `move_line_numbers` does, the few numbers in smaller type that
/// stand in a margin beside lines within a paragraph, each a gutter clear of its line, which
/// ends together with the line above it, as justified lines do: too few to make a column, they
/// count lines, as an edition numbers every fifth, or date what a line tells. Gives how many
/// there are; one beside a paragraph's first line, as its number, stays.
std::size_t move_lone_numbers(Segments stretch);

/// A stretch whose numbers of lines were parted from the text of their lines, with those
/// numbers at its end, as `move_line_numbers` moves them, and how many there are.
struct PartedLineNumbers {
    std::vector<TextSegment> segments;
    std::size_t numbers;
    /// The notes beside the lines at its front, as `move_line_numbers` moves them.
    std::size_t notes = 0;
};

/// The segments of a page's direction with the numbers that a review copy prints down a margin,
/// or between two columns, at each step of a grid of its own from the top of the block of text
/// to its foot, at their end, and how many there are; none where it prints no such grid. They
/// are read after the text and take no part in dividing the page, whatever baselines the text
/// keeps. Such numbers are figures alone, in smaller type than the text, lined up at one edge,
/// one up at each step of an even spacing of about a line, beside most of the page's lines,
/// clear of every text beside them, and many of them between lines or beside blank space. The
/// figures of a table, a list's marks and the numbers that a listing or verse keeps on its own
/// lines stand on their lines' baselines. A number set so close before a title's or a heading's
/// larger text that it opens the segment of that text is parted from it.
std::optional<PartedLineNumbers> take_grid_numbers(Segments page);

/// Parts the numbers of a stretch's lines that are set so close before their text that they
/// start the same segment, as numbers in the text's size less than a column gap from it, and
/// moves them to its end as `move_line_numbers` does, where they make such a column: the
/// numbers that start lines elsewhere, as those of headings, stay with their text. With
/// `after_text_only`, only numbers set close after their text are parted.
std::optional<PartedLineNumbers> part_line_numbers(Segments stretch, bool after_text_only = false);

/// Whether `part_line_numbers` may find numbers to part in a stretch: enough of its lines start
/// or end with a number, some of them in one segment with their text. Nothing is parted where
/// none may be.
bool may_part_line_numbers(Segments stretch);

/// Where the numbers of the lines that a stretch set aside in a margin stood, for the stretches
/// after it, on its page and the next, to go on with their count: the side of the column that
/// faces the text, the numbers' size, the last of them and the step up to it, and whether they
/// stood in the left margin or in the right. `turned` is set once the count is carried over to
/// a page that has not counted yet.
struct LineCount {
    double edge;
    double size;
    std::uint32_t last;
    std::uint32_t step;
    bool left = true;
    bool turned = false;
};

/// The count that the numbers at the end of a stretch, as `move_line_numbers` or
/// `move_lone_numbers` moved `numbers` of them there, leave for the stretches after it, of
/// those in its left margin or else of those in its right; none where none of them stands in a
/// margin.
std::optional<LineCount> count_of_numbers(Segments stretch, std::size_t numbers);

/// Moves to a stretch's end, as `move_lone_numbers` does, the one or two numbers in its margin
/// that go on with the count of the numbers before them, as a page too short to show a column
/// of them numbers a line or two: lined up with those numbers and in their size, a gutter clear
/// of the text beside them, and on from the last of them by no more than the lines above each
/// and a step. Over a page's turn they may stand in the other margin, as two-sided pages set
/// them in the outer or the inner one, and the count may start again, as a count by the page
/// does: the first of its numbers is then that of its line on the page, within a step, and one
/// of the step's or 1. Gives how many there are.
std::size_t move_numbers_going_on(Segments stretch, const LineCount& count);

/// The stretch with the numbers of its lines that `numbers` moved to its end as a column in a
/// margin joined by those that open a line of larger type in one segment, as a heading's, where
/// the column stands in the left margin, or that end one, where it stands in the right: set in
/// the column's size, smaller than their text, lined up with the column and counting with it,
/// between the numbers above and below them. Such a number stands too close to its larger text
/// for a gap to part them. `notes` are the notes at the stretch's front. None where no such
/// number opens or ends a line.
std::optional<PartedLineNumbers> part_numbers_of_larger_lines(Segments stretch, std::size_t notes,
                                                              std::size_t numbers);

/// The segments of a stretch with the numbers of its lines joined to the text beside them, where
/// a line's text stands so much further in than the rest that the gap would part it from its
/// number: the numbers stand in a column down the left, going up by one, and the lines that
/// start nearest to them hold their numbers in the same segment, as an algorithm or a listing
/// numbers its lines and indents those inside its loops. None where no number joins its line:
/// the numbers of a table's rows stand apart from its next column, however its rows start.
std::optional<std::vector<TextSegment>> join_line_numbers(Segments stretch);

}  // namespace talvine::pdf::layout
