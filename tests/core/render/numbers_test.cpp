/*
 * Renders short texts full of decimal and grouped numbers and checks that each number stays
 * readable. One test measures the ink of a mark and of the digits beside it; the other follows
 * which line each glyph lands on as the page narrows. Both look up a glyph's character by using
 * its id as an index into the items that text::parse_with_literals yields, so the text parsed must
 * be the very text rendered.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>

#include "base/unicode.hpp"
#include "core/fonts/latin_fonts.hpp"
#include "core/render/fixture.hpp"
#include "core/text/parse.hpp"

namespace talvine::render {
namespace {

using namespace test;
using fine_edit::FineGlyphImage;

// Seven separators stand between digits: periods in 3.14, 0.5, 27.08 and 12.625, commas in 9,81,
// 1,5 and 7,04. The blanks and the word pass through the checks unmeasured.
constexpr std::string_view kNumbers = "3.14 9,81 0.5 27.08 1,5 12.625 and 7,04";

constexpr std::array kHands{fonts::kDefaultFont, fonts::kHomeworkFont,
                            fonts::kBoldRegularScriptFont, fonts::kHurriedFont,
                            fonts::kWideCoverageFont};

/// The first and last page columns that hold any ink of a glyph, however faint.
struct Columns {
    // Both ends are inclusive: a glyph inked in a single column has first equal to last.
    int first = 0;
    int last = 0;
};

// Gives nullopt for a glyph without ink, so a caller never mistakes it for one that stands at
// column 0.
std::optional<Columns> inked_columns(const FineGlyphImage& glyph) {
    std::optional<Columns> columns;
    const InkCoverage& ink = glyph.coverage;
    for (std::uint32_t y = 0; y < ink.height; ++y) {
        for (std::uint32_t x = 0; x < ink.width; ++x) {
            if (ink.at(x, y) == 0) continue;
            const int column = glyph.x + static_cast<int>(x);
            // The first inked pixel sets both ends; starting from 0 instead would stretch the
            // range to the page's left edge.
            if (!columns) columns = Columns{column, column};
            columns->first = std::min(columns->first, column);
            columns->last = std::max(columns->last, column);
        }
    }
    return columns;
}

/// The separators between digits that some ink of a neighbour reaches, or that touch it.
std::vector<std::string> covered_separators(const Parameters& params, std::string_view hand) {
    const text::ItemList items = text::parse_with_literals(kNumbers);
    std::map<std::uint32_t, Columns> glyphs;
    for (const Glyphs& page : page_glyphs(std::string(kNumbers), params, hand)) {
        for (const FineGlyphImage& glyph : page) {
            // Only glyphs with ink get an entry. A digit or mark that left none makes the at()
            // calls below throw, which fails the test instead of passing unmeasured.
            if (const auto columns = inked_columns(glyph)) glyphs[glyph.id] = *columns;
        }
    }
    std::vector<std::string> faults;
    // An item that holds no character counts as 0, which is no digit.
    const auto is_digit = [&](std::size_t i) {
        return is_ascii_digit(items[i].character().value_or(0));
    };
    // Runs from the second item to the last but one, so i - 1 and i + 1 are valid indices. Writing
    // the bound as i + 1 < size keeps it right for an empty list, where size - 1 would wrap
    // around.
    for (std::uint32_t i = 1; i + 1 < items.size(); ++i) {
        const char32_t c = items[i].character().value_or(0);
        if ((c != '.' && c != ',') || !is_digit(i - 1) || !is_digit(i + 1)) continue;
        const Columns before = glyphs.at(i - 1);
        const Columns mark = glyphs.at(i);
        // With the digit before ending in column 40, a mark that starts in column 42 leaves column
        // 41 clear and passes with a difference of 2. A start in column 41 gives 1, so they touch;
        // less than that means overlap.
        const Columns after = glyphs.at(i + 1);
        // At least one column of clear paper on either side.
        if (mark.first - before.last < 2 || after.first - mark.last < 2) {
            faults.push_back(fmt::format("'{}' at {}: {}..{} | {}..{} | {}..{}",
                                         static_cast<char>(c), i, before.first, before.last,
                                         mark.first, mark.last, after.first, after.last));
        }
    }
    return faults;
}

TEST(Numbers, SeparatorsKeepClearPaperOnBothSides) {
    constexpr std::pair<float, LayoutStyle> kSizes[] = {{16, LayoutStyle::standard},
                                                        {48, LayoutStyle::homework},
                                                        {124, LayoutStyle::standard},
                                                        {124, LayoutStyle::homework}};
    // The leading nullopt stands for digits in the hand's own writing; latin_digits below is set
    // only for the other entries.
    std::vector<std::optional<LatinFont>> digit_fonts{std::nullopt};
    for (const LatinFontName& name : latin_font_names) {
        digit_fonts.emplace_back(name.font);
    }
    for (const std::string_view hand : kHands) {
        for (const std::optional<LatinFont> digits : digit_fonts) {
            for (const auto& [size, style] : kSizes) {
                Parameters params;
                params.layout_style = style;
                params.strikethrough_probability = 0;
                params.latin_font = digits;
                params.latin_digits = digits.has_value();
                params.font_size = size;
                // Rounded to whole pixels: size 16 gives 25.6 and so 26, size 124 gives 198.4 and
                // so 198.
                params.line_spacing = std::round(1.6f * size);
                params.width = 2481;
                params.height = 1000;
                for (std::uint64_t seed = 1; seed <= 3; ++seed) {
                    params.seed = seed;
                    for (const std::string& fault : covered_separators(params, hand)) {
                        // Records the fault and goes on, so one run lists the faults of all
                        // combinations. The lookup of the key needs latin_font_names to be in the
                        // order of the LatinFont values.
                        ADD_FAILURE()
                            << hand << ", digits "
                            << (digits ? latin_font_names[static_cast<std::size_t>(*digits)].key
                                       : "hand's own")
                            << ", size " << size
                            << (style == LayoutStyle::homework ? " homework" : "") << ", seed "
                            << seed << ": " << fault;
                    }
                }
            }
        }
    }
}

TEST(Numbers, StayWholeAtTheEndOfALine) {
    // Chinese homework breaks lines wherever a group overflows, as it has no blanks to break at.
    constexpr std::string_view kTexts[] = {
        "so 3.14159 or 1,000,250 and 2.5",
        "圆的半径是2.5厘米，面积约是19.625平方厘米，重1,250克，长7.08米。",
    };
    Parameters params = steady_page();
    params.height = 600;
    for (const std::string_view text : kTexts) {
        const text::ItemList items = text::parse_with_literals(text);
        for (const LayoutStyle style : {LayoutStyle::standard, LayoutStyle::homework}) {
            params.layout_style = style;
            for (std::uint32_t width = 150; width <= 400; width += 5) {
                params.width = width;
                // The line of each glyph, counted over the pages, and the first glyph of each line.
                std::map<std::uint32_t, std::size_t> lines;
                std::vector<std::uint32_t> line_starts;
                for (const Glyphs& page : page_glyphs(std::string(text), params)) {
                    // Reset for each page, so a page's first glyph starts a new line even when its
                    // baseline equals the last one of the page before.
                    std::optional<int> baseline;
                    for (const FineGlyphImage& glyph : page) {
                        if (glyph.baseline != baseline) line_starts.push_back(glyph.id);
                        baseline = glyph.baseline;
                        // Lines count from 1, as the start has already been pushed; line n
                        // therefore begins with glyph line_starts[n - 1].
                        lines[glyph.id] = line_starts.size();
                    }
                }
                const auto is_digit = [&](std::uint32_t k) {
                    return is_ascii_digit(items[k].character().value_or(0));
                };
                // Index of the first digit of the number being walked through. In "so 3.14159" it
                // becomes 3 at the digit 3; the 1 at index 5 has a digit two places before it, so
                // it still belongs to the number at 3.
                std::uint32_t number = 0;
                for (std::uint32_t i = 0; i + 2 < items.size(); ++i) {
                    // A number starts at a digit that follows neither a digit nor a mark after one.
                    if (is_digit(i) && (i < 1 || !is_digit(i - 1)) && (i < 2 || !is_digit(i - 2))) {
                        number = i;
                    }
                    // Only a number longer than a line, which starts one, breaks inside.
                    if (is_digit(i) && !is_digit(i + 1) && is_digit(i + 2) &&
                        line_starts[lines.at(number) - 1] != number) {
                        // Here i is the last digit before a mark and i + 2 the first one after it,
                        // as items 3 and 5 are in "so 3.14159". Being on one line means that the
                        // number did not break at the mark.
                        EXPECT_EQ(lines.at(i), lines.at(i + 2))
                            << text << (style == LayoutStyle::homework ? ", homework" : "")
                            << ", width " << width << ", " << i;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace talvine::render
