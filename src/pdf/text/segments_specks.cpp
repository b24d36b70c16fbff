#include "pdf/text/segments_steps.hpp"

#include <algorithm>
#include <limits>

#include "base/unicode.hpp"

namespace talvine::pdf::segment_steps {
namespace {

/// Marks each glyph of a group that is part of a speck: a word of text that is not painted, of
/// one or two glyphs without a letter or a digit, as dust on a scan becomes in its text layer. A
/// speck does not show where the text of a column lies.
void mark_specks(const Group& group, Marks& marks) {
    std::size_t begin = 0;
    // Whether the word from `begin` up to `end` is a speck.
    const auto close_word = [&](std::size_t end) {
        const auto word = std::span(group).subspan(begin, end - begin);
        const bool speck = !word.empty() && word.size() <= kMaxSpeckGlyphs &&
                           std::ranges::all_of(word, [](const PdfGlyph& glyph) {
                               return glyph.invisible &&
                                      std::ranges::none_of(CodePoints(glyph.text), is_alphanumeric);
                           });
        if (speck) {
            for (Mark& mark : std::span(marks).subspan(begin, end - begin))
                mark.speck = true;
        }
        return speck;
    };
    // Positions along a line that runs leftwards or up the page lie below 0.
    double reach = -std::numeric_limits<double>::infinity();
    for (std::size_t index = 0; index < group.size(); ++index) {
        const PdfGlyph& glyph = group[index];
        if (marks[index].blank) {
            // The white space after a word belongs to it.
            marks[index].speck = close_word(index);
            begin = index + 1;
        } else if (index > begin && glyph.along - reach > kWordGap * glyph.size) {
            close_word(index);
            begin = index;
        }
        reach = std::max(reach, glyph.end());
    }
    close_word(group.size());
}

}  // namespace

Marks marks_of(const Group& group) {
    Marks marks(group.size());
    // Most glyphs start with a printable ASCII character, which is no white space.
    const auto starts_printable = [](std::string_view text) {
        return !text.empty() && text.front() > ' ' && text.front() < '\x7F';
    };
    for (std::size_t index = 0; index < group.size(); ++index) {
        const std::string& text = group[index].text;
        marks[index].blank = !starts_printable(text) && is_blank(text);
    }
    mark_specks(group, marks);
    return marks;
}

}  // namespace talvine::pdf::segment_steps
