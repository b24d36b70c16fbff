#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/text/import_device.hpp"
#include "pdf/text/thresholds.hpp"

namespace talvine::pdf {

/// Glyphs that follow one another on one baseline.
struct TextSegment {
    std::string text;
    /// Of its ink, in the frame of the baseline: white space at either end takes no room.
    Box box;
    double size = 0;        ///< Of the first glyph.
    std::size_t group = 0;  ///< Numbers the baselines of the page.
    std::int32_t angle = 0;
    /// How much of a line of a column it holds: a CJK character weighs 2, white space nothing
    /// and any other character 1, up to the weight of a line. Set once its text is complete.
    std::size_t weight = 0;
    /// The advance of each of its glyphs where all take the same, as in a typewriter face; 0
    /// where they differ, or where its text is CJK, figures only or not painted, whose glyphs
    /// are alike whatever the face.
    double pitch = 0;
    /// The same of its glyphs after its first word, where it has more than one.
    double pitch_after_first = 0;
    /// Whether it is set in a typewriter face where `pitch` is 0 only because Chinese or
    /// Japanese characters stand among its glyphs, or its letters take a smaller size of the
    /// face than its signs do: its other glyphs each advance one share of their size, and each
    /// space between a character and another glyph is a whole number of the face's cells, as in
    /// a listing, which may also set the characters flush against its signs. A space between
    /// two of its other glyphs may be the text face's word space, as around the "=" of a key's
    /// syntax.
    bool typewriter = false;
    /// Whether it goes on past a tab stop of a listing into the comment set there.
    bool tabbed = false;
    /// Whether it opens with a number in smaller type than the text after it, as a listing
    /// numbers its lines, or is the number of a line of such a listing left blank.
    bool numbered = false;
    /// Whether a note of the margin on its baseline was read apart from it, as the name of a key
    /// that a manual sets beside each line of the key's forms.
    bool named = false;
    /// How much of its width the gaps that rules drawn on its baseline fill take, as a rule that
    /// stretches a line between two words to the width of its box.
    double ruled = 0;
    /// Whether bars drawn a little under its baseline run from its start to its end and no
    /// further, as a line underlined on its own is, a glyph's bar at a time or in one.
    bool underlined = false;
    /// Of the last glyph with ink: a bullet or a mark that starts a line may be larger or smaller
    /// than its text.
    double end_size = 0;
    /// Across the line, where the first of its largest glyphs stands: a letter set a little
    /// lower, as the "E" of the TeX logo, or a smaller mark raised, reaches past its box's
    /// bounds. NaN until a glyph with ink is added.
    double baseline = std::numeric_limits<double>::quiet_NaN();
    /// Across the line, where more than half of its glyphs with ink stand, NaN where no baseline
    /// holds that many: the glyph that `baseline` gives may stand off its text, as a lowered
    /// letter set a hair larger than the letters before it.
    double text_baseline = std::numeric_limits<double>::quiet_NaN();
    /// The size of most of its glyphs with ink: a word at either end may be set in another
    /// face, as a command in a typewriter face that is scaled to the text.
    double body_size = 0;
    /// Where its words after the first start along the line, up to `kHangingWords` of them,
    /// NaN past its last: the text after a mark or a label, as after "❏ No. Stop.", under which
    /// the lines of an item may hang.
    std::array<double, kHangingWords> word_starts = no_word_starts();
    /// The character of its first glyph with ink, where that glyph holds one, and where the
    /// glyph's advance ends along the line; 0 and NaN otherwise: a Chinese or Japanese character
    /// that opens a line is a word of its own, and takes the room the page sets it in.
    char32_t lead = 0;
    double lead_end = std::numeric_limits<double>::quiet_NaN();
    /// Where the ink of its first word ends, NaN where it holds one word.
    double first_word_end = std::numeric_limits<double>::quiet_NaN();
    /// Where the ink of the text before each of `word_starts` ends, NaN past its last: a name in
    /// the margin of several words may be set close before its line.
    std::array<double, kHangingWords> word_ends = no_word_starts();
    /// The space before its last word, from the ink of the word before, NaN where it holds one
    /// word; and the widest space between its words from the second up to that one, 0 where
    /// there is none: the page of an entry of contents may be set further from its title than
    /// the title's words are from one another, as its number may be.
    double last_word_space = std::numeric_limits<double>::quiet_NaN();
    double widest_word_space = 0;
    /// Where its last word starts along the line, NaN where it holds one word: a line's number
    /// may be set so close after its text that it ends the same segment.
    double last_word_start = std::numeric_limits<double>::quiet_NaN();
    /// How much further than its box the ink of its glyphs reaches up and down across the line:
    /// that of pieces set on its baseline, as a script, an accent or a root sign, which keep the
    /// height they were printed at.
    double reach_above = 0;
    double reach_below = 0;
    /// How much further than its box a box drawn with rules around a part of it reaches up and
    /// down, with the shadow it casts: a framed word or formula, for which the line is set
    /// further from its neighbours.
    double framed_above = 0;
    double framed_below = 0;

    static constexpr std::array<double, kHangingWords> no_word_starts() {
        std::array<double, kHangingWords> starts{};
        starts.fill(std::numeric_limits<double>::quiet_NaN());
        return starts;
    }

    /// Whether it is long enough to be a line of a column rather than a label or a number.
    [[nodiscard]] bool is_substantial() const { return weight >= kSubstantialWeight; }
};

/// Joins a page's glyphs into segments. Small raised and lowered runs become "^{…}" and "_{…}"
/// after the character that they belong to. A line is also parted where it meets the gutter
/// between two columns, which may be narrower than a column gap. The ink of the glyphs that
/// read as no text, `textless`, reaches as far in the segments whose lines hold them. A level
/// bar of `bars` drawn in a gap of a line, as a sign, keeps the line one segment. A box drawn
/// around a part of a line, with bars over and under it and upright `posts` at its sides, and
/// the `fills` that shade it, set how far the segment's frames reach.
std::vector<TextSegment> build_segments(std::span<const PdfGlyph> glyphs,
                                        std::span<const InkMark> textless = {},
                                        std::span<const Box> bars = {},
                                        std::span<const Box> posts = {},
                                        std::span<const Box> fills = {});

/// Where the glyphs of a segment stand: its baseline, or where a segment without ink would have
/// it under its box.
double baseline_of(const TextSegment& segment);

/// What a text weighs as a line of a column, as `TextSegment::weight` says, up to the weight of
/// a line.
std::size_t weight_of(std::string_view text);

/// A segment parted after its first word: the word, and the text after it.
struct PartedWord {
    TextSegment word;
    TextSegment text;
};

/// The segment parted after its first `words` words, at most `kHangingWords`, if it holds more.
std::optional<PartedWord> part_words(const TextSegment& segment, std::size_t words);

/// The segment parted after its first word, if it holds more than one.
std::optional<PartedWord> part_first_word(const TextSegment& segment);

/// The segment parted before its last word, if it holds more than one: the last word, and the
/// text before it.
std::optional<PartedWord> part_last_word(const TextSegment& segment);

/// The turn from the direction `from` to `to`, in tenths of a degree as a glyph's angle is: the
/// shorter way round, above -1800 and up to 1800.
std::int32_t turn_from(std::int32_t from, std::int32_t to);

/// Whether a character is Chinese or Japanese, which take no spaces between words.
bool is_unspaced_cjk(char32_t c);

/// Whether a character is a Chinese or Japanese letter, not a mark: the space that a page leaves
/// beside a full-width mark belongs to the mark.
bool is_cjk_letter(char32_t c);

/// Whether Chinese or Japanese characters, or their full-width marks, meet where two texts,
/// neither empty, are joined: those take no space between words, while Hangul keeps its word
/// spaces.
bool joins_cjk(std::string_view before, std::string_view after);

}  // namespace talvine::pdf
