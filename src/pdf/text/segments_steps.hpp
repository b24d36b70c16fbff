#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/utf.hpp"
#include "pdf/text/import_device.hpp"
#include "pdf/text/thresholds.hpp"

/// The steps by which a page's glyphs become segments, in the order that they run: the glyphs are
/// turned into a common frame where their angles differ a little, gathered by baseline, small
/// raised and lowered runs move to the baseline of their base, specks are marked, and the gutters
/// of each baseline are found, where its segments part.
namespace talvine::pdf::segment_steps {

/// The glyphs of one baseline.
using Group = std::vector<PdfGlyph>;

inline char32_t first_character(std::string_view text) {
    return decode_at(text, 0).code_point;
}

inline char32_t last_character(std::string_view text) {
    return decode_before(text, text.size()).code_point;
}

/// Sorts glyphs, or their places, by where they lie along their line, ties in the order they
/// come in. Most lines come in order, and a glyph is costly to move.
template <typename Items>
void sort_along(Items&& items) {
    const auto along = [](const auto& item) { return item.along; };
    if (!std::ranges::is_sorted(items, {}, along)) std::ranges::stable_sort(items, {}, along);
}

/// Where a run of a baseline's glyphs lies, `first` to `end` in its group.
struct Piece {
    std::size_t first;
    std::size_t end;
};

/// The runs of `group` that a column's gap parts from one another, in order.
inline std::vector<Piece> runs_apart(const Group& group) {
    std::vector<Piece> runs;
    for (std::size_t first = 0; first < group.size();) {
        std::size_t end = first + 1;
        double reach = group[first].end();
        while (end < group.size() && group[end].along - reach <= kColumnGap * group[end].size) {
            reach = std::max(reach, group[end].end());
            ++end;
        }
        runs.push_back({first, end});
        first = end;
    }
    return runs;
}

/// Removes the glyphs of `group` whose place is set in `taken`, keeping the others in order.
inline void drop_taken(Group& group, const std::vector<bool>& taken) {
    std::size_t kept = 0;
    for (std::size_t index = 0; index < group.size(); ++index) {
        if (taken[index]) continue;
        if (kept != index) group[kept] = std::move(group[index]);
        ++kept;
    }
    group.resize(kept);
}

// Baselines and directions

/// Reads the glyphs whose baselines are only a little turned from one another in one frame: that
/// of the angle, among theirs, along which they make the fewest baselines. The text layer of a
/// scan that lay askew gives each block an angle of its own, or none, while all its lines follow
/// the turn of the page. Nothing where each direction has one angle, and no glyph turns.
std::optional<std::vector<PdfGlyph>> share_directions(std::span<const PdfGlyph> page);

/// The page's glyphs by baseline, in the order of the baselines, each sorted along its own.
std::vector<Group> group_by_baseline(std::span<const PdfGlyph> glyphs);

// Scripts

/// Moves each run that is a script of a glyph on a nearby baseline, or leads the text after it, to
/// that baseline: a script as one glyph "^{…}" or "_{…}", other text as it is. A baseline that
/// lends all its glyphs is dropped.
std::vector<Group> attach_scripts(std::vector<Group> groups);

/// Moves each piece of a baseline that stands apart from the rest of it, a few glyphs short, to
/// the nearest baseline within reach whose text it stands over, under or beside: a piece of an
/// inline formula, as an accent, a limit or a lowered letter, that no script found a base for, or
/// that the baseline of a column beside its line took. A piece bigger than that text, or too far
/// off its baseline, stays, as a heading's letter between the entries of an index does. A
/// baseline that lends all its glyphs is left empty, in its place among the others.
std::vector<Group> join_pieces_to_lines(std::vector<Group> groups);

// Accents

/// Reads each spacing accent that stands over a letter of its baseline, or a cedilla or an ogonek
/// under it, into the letter: composed where Unicode has the accented letter, else the letter
/// followed by its combining marks. A font without accented letters draws an accented letter as
/// the letter and the accent, in either order. An accent that stands beside a letter, as in
/// "``quotes``" or "x^2", is left as it is.
void join_accents_to_letters(std::vector<Group>& groups);

/// Reads a full stop's glyph centred under a letter of its baseline and set a little lower, as
/// TeX sets a dot under a letter, into the letter as the combining dot below. A full stop after its
/// letter stays one.
void join_dots_under_letters(std::vector<Group>& groups);

/// Sets each mark that a formula draws over or under a run of a baseline's text, whole or of many
/// pieces, after the run that it spans, so that the run's glyphs stay together: an over- or
/// under-brace as it is, a long arrow over a vector as the notation writes an accent over a group.
/// A mark that spans no text of its baseline stays where it is.
void follow_runs_with_long_marks(std::vector<Group>& groups);

/// Reads each spacing accent that a baseline holds alone, with no other text beside it, into the
/// letter of a nearby baseline that it stands over, a little above that letter's baseline, as TeX
/// raises an accent over a capital or a tall letter of a formula: composed with the letter where
/// the font names the mark an accent, set just after the letter where it does not, as the
/// arrow over a vector that a font maps to "~", and left out over a Chinese or Japanese
/// character, whose emphasis dots the text cannot carry. An accent that stands over no letter,
/// or over several, stays where it is. A baseline that gives up all its glyphs is left empty,
/// in its place among the others.
void join_raised_accents(std::vector<Group>& groups);

/// Whether `glyph` is a spacing accent that stands over `letter`, or under it, as
/// `join_accents_to_letters` reads it into the letter.
bool is_accent_of(const PdfGlyph& glyph, const PdfGlyph& letter);

/// The letter `base`, with any combining marks it has, followed by the combining `marks`, in
/// canonical composition: "é" for "e" and U+0301.
std::string with_marks(std::string_view base, std::u32string_view marks);

// Specks

/// What is worked out once for each glyph of a baseline.
struct Mark {
    /// Whether its text is white space only.
    bool blank = false;
    /// Whether it is part of a speck.
    bool speck = false;
};
using Marks = std::vector<Mark>;

/// The marks of each glyph of a baseline.
Marks marks_of(const Group& group);

// Gutters

/// For each baseline, the starts of the text that lies beyond a gutter.
std::vector<std::vector<double>> gutter_ends(const std::vector<Group>& groups,
                                             const std::vector<Marks>& marks);

}  // namespace talvine::pdf::segment_steps
