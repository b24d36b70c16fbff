/*
 * Picks the stroke width of a radical sign. From fine level 12 on it is the mean of the primary
 * and the Latin stem width, weighted by how many letters of each kind a sample of the radicand
 * holds; below that level the context's general pen width is used and the radicand is not looked
 * at.
 */
#include "core/render/glyph/radical/pen_width.hpp"

#include <algorithm>
#include <cmath>

#include "base/overloaded.hpp"
#include "base/unicode.hpp"
#include "core/render/glyph/char_class.hpp"

namespace talvine::render::glyph::radical {
namespace {

// One instance is passed through the whole recursion, so the sample size limits the radicand as a
// whole and not each nested list.
struct LetterCount {
    /// Enough to tell which kind prevails.
    static constexpr int kSampleSize = 32;

    int latin = 0;
    int other = 0;

    int total() const { return latin + other; }
};

/// Counts the letters and digits of the main text; scripts, indexes and labels are left out.
void count_letters(text::ItemSpan items, bool digits_latin, LetterCount& count) {
    const auto descend = [&](const text::ItemList& list) {
        count_letters(list, digits_latin, count);
    };
    for (const text::TextItem& item : items) {
        // Checked before each item, at every depth, so the total stops at exactly 32 and the
        // letters that come first decide.
        if (count.total() >= LetterCount::kSampleSize) return;
        item.visit(Overloaded{
            [&](const text::Char& c) {
                if (!is_alphanumeric(c.code)) return;
                ++(is_latin(c.code, digits_latin) ? count.latin : count.other);
            },
            [&](const text::Fraction& fraction) {
                descend(fraction.numerator);
                descend(fraction.denominator);
            },
            [&](const text::Table& table) {
                for (const auto& row : table.rows)
                    std::ranges::for_each(row, descend);
            },
            [&](const text::Radical& radical) { descend(radical.radicand); },
            [&](const text::Accent& accent) { descend(accent.base); },
            [&](const text::Box& box) { descend(box.body); },
            [&](const text::Stack& stack) { descend(stack.body); },
            [](const auto&) {},
        });
    }
}

float stem_width_of(GlyphContext& context, text::ItemSpan radicand, float size) {
    const float primary = std::round(size) * context.primary_stem();
    // With one font at one scale both kinds have the same stems, so counting would change nothing.
    if (!context.latin_font && context.latin_scale == 1) return primary;

    LetterCount count;
    count_letters(radicand, context.digits_latin, count);
    // Also covers a radicand without letters, for which the division below would be by zero.
    if (count.latin == 0) return primary;
    const float latin = std::round(context.latin_scale * size) * context.latin_stem();
    // Three other letters with stems of 3 pixels and one Latin letter with 5 give (9 + 5) / 4 =
    // 3.5.
    return (count.other * primary + count.latin * latin) / count.total();
}

}  // namespace

float pen_width(GlyphContext& context, text::ItemSpan radicand, float size) {
    if (context.fine_level() < 12) return context.pen_width(size);
    return std::max(kMinPenWidth, stem_width_of(context, radicand, size));
}

}  // namespace talvine::render::glyph::radical
