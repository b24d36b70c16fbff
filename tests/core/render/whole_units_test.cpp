/*
 * Checks that addresses, signed numbers, quantities and short formulas are not split over two
 * lines when a line could hold them. The text is rendered once on a wide page to measure each
 * unit, then at a range of narrower widths, where the glyphs of a unit must share one page and
 * baseline. Item indexes tie it together: item_chars gives the index at which a unit starts, and
 * placed_items files each glyph under the same index.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "base/utf.hpp"
#include "core/render/fixture.hpp"
#include "core/render/homework.hpp"
#include "core/render/right_limit.hpp"
#include "core/text/parse.hpp"
#include "support/render/ink_measures.hpp"
#include "support/render/styles.hpp"

namespace talvine::render {
namespace {

using namespace test;
using fine_edit::FineGlyphImage;

/// The items of a text as characters, with 0 for those that are not.
std::u32string item_chars(const std::string& text) {
    std::u32string chars;
    for (const text::TextItem& item : text::parse_with_literals(text)) {
        // The 0 keeps one entry per item, so that a position found in this string is also the
        // item's index.
        chars.push_back(item.character().value_or(U'\0'));
    }
    return chars;
}

// Page and baseline together name a line, since two pages can have lines at the same height.
struct Placed {
    std::size_t page = 0;
    int baseline = 0;
    int left = 0;
    int right = 0;
    bool starts_line = false;
};

/// Where each item that begins a glyph was written.
std::map<std::size_t, Placed> placed_items(const std::string& text, const Parameters& params) {
    std::map<std::size_t, Placed> placed;
    const std::vector<Glyphs> pages = page_glyphs(text, params);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        for (std::size_t index = 0; index < pages[page].size(); ++index) {
            const FineGlyphImage& glyph = pages[page][index];
            // A change of baseline marks a new line, and the first glyph of a page has none before
            // it to compare with.
            const bool starts = index == 0 || pages[page][index - 1].baseline != glyph.baseline;
            placed[glyph.id] = {
                .page = page,
                .baseline = glyph.baseline,
                .left = ink_left(glyph),
                .right = ink_right(glyph),
                .starts_line = starts,
            };
        }
    }
    return placed;
}

/// The glyphs of the items from `first` on, as many as `count`.
std::vector<Placed> glyphs_of(const std::map<std::size_t, Placed>& placed, std::size_t first,
                              std::size_t count) {
    std::vector<Placed> glyphs;
    // Items that begin no glyph have no entry and are passed over, so the result can be shorter
    // than count.
    for (auto at = placed.lower_bound(first); at != placed.end() && at->first < first + count;
         ++at) {
        glyphs.push_back(at->second);
    }
    return glyphs;
}

TEST(LineBreaking, AddressesNumbersWithSignsOrUnitsAndInlineFormulasStayWholeWhereTheyFit) {
    const std::string wholes[] = {"wang.fang@example.com",
                                  "https://example.org/a/b",
                                  "v=4",
                                  "0.02%",
                                  "-5",
                                  "25℃",
                                  "90°",
                                  "x+1=2y"};
    std::string text;
    // Each unit stands once between spaces and once right against Chinese text, since a line may
    // break differently beside each.
    for (const std::string& whole : wholes) {
        text += "请看 " + whole + " 这里，又见" + whole + "。";
    }
    const std::u32string chars = item_chars(text);
    for (Parameters params : {assistant_style(), assistant_homework()}) {
        const bool homework = params.layout_style == LayoutStyle::homework;
        // How wide each is, written on a line that holds it.
        params.width = 2000;
        const auto wide = placed_items(text, params);
        int line_starts = 0;
        // Fourteen widths, from 500 to 760, move the line ends through the text.
        for (std::uint32_t width = 500; width < 780; width += 20) {
            params.width = width;
            // Homework derives its own layout from the page width, so its margins have to be
            // worked out anew for each width.
            const Parameters config =
                homework ? homework::layout_config(params, width, *params.height) : params;
            const float line = right_limit(config, width) - config.left_margin;
            const auto placed = placed_items(text, params);
            for (const std::string& whole : wholes) {
                const std::u32string wanted = to_utf32(whole);
                for (std::size_t at = chars.find(wanted); at != std::u32string::npos;
                     at = chars.find(wanted, at + 1)) {
                    const auto measured = glyphs_of(wide, at, wanted.size());
                    // Less a character for the spacing jitter.
                    const int extent = measured.back().right - measured.front().left;
                    // A unit too long for the line may be broken, so it is not judged. With an
                    // extent of 300 and a font size of 40, a line of 330 is passed over and one of
                    // 340 is not.
                    if (static_cast<float>(extent) + params.font_size > line) {
                        continue;
                    }
                    const auto glyphs = glyphs_of(placed, at, wanted.size());
                    std::set<std::pair<std::size_t, int>> lines;
                    for (const Placed& glyph : glyphs) {
                        lines.insert({glyph.page, glyph.baseline});
                    }
                    EXPECT_EQ(lines.size(), 1)
                        << whole << " at width " << width << (homework ? " in homework" : "");
                    // Counts the units that open a line, to show below that the text really put
                    // units where a break was due.
                    line_starts += glyphs.front().starts_line;
                }
            }
        }
        // The widths bring the units to the ends of lines.
        EXPECT_GE(line_starts, 20) << homework;
    }
}

}  // namespace
}  // namespace talvine::render
