#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <ranges>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/utf.hpp"
#include "core/render/fixture.hpp"
#include "core/render/glyph/char_class.hpp"
#include "core/render/ink/paper_page.hpp"
#include "support/render/styles.hpp"

namespace talvine::render {
namespace {

using fine_edit::FineGlyphImage;

constexpr std::string_view kParagraph =
    "曲曲折折的荷塘上面，弥望的是田田的叶子。叶子出水很高，像亭亭的舞女的裙。层层的叶子中间，"
    "零星地点缀着些白花，有袅娜地开着的，有羞涩地打着朵儿的；正如一粒粒的明珠，又如碧天里的星星。"
    "微风过处，送来缕缕清香，仿佛远处高楼上渺茫的歌声似的。这时候叶子与花也有一丝的颤动，"
    "像闪电般，霎时传过荷塘的那边去了。叶子本是肩并肩密密地挨着，这便宛然有了一道凝碧的波痕。";

/// A paragraph with Latin words and numbers among the Chinese.
constexpr std::string_view kMixed =
    "我们用Talvine写了3页作文，每页约300字。老师说：“Good work!”然后在第2页画了一个圈。";

Parameters on_grid(Parameters params) {
    params.paper_pattern = PaperPattern::grid;
    params.grid_layout = true;
    params.strikethrough_probability = 0;
    return params;
}

/// The squares of a page's grid, by the columns and rows of their walls.
struct Grid {
    ink::GridWalls walls;
    std::vector<std::int64_t> rows;

    /// The square that holds a pixel: its column and row, or -1 where the pixel lies on a wall.
    std::pair<int, int> square(std::int64_t x, std::int64_t y) const {
        return {between(walls.columns, x), between(rows, y)};
    }

    /// The upright wall that a column lies on, -1 for none.
    int upright(std::int64_t x) const {
        for (std::size_t wall = 0; wall < walls.columns.size(); ++wall) {
            if (x >= walls.columns[wall] && x < walls.columns[wall] + walls.stroke) {
                return static_cast<int>(wall);
            }
        }
        return -1;
    }

private:
    int between(const std::vector<std::int64_t>& walls_at, std::int64_t at) const {
        for (std::size_t wall = 0; wall + 1 < walls_at.size(); ++wall) {
            if (at >= walls_at[wall] && at < walls_at[wall] + walls.stroke) return -1;
            if (at >= walls_at[wall] + walls.stroke && at < walls_at[wall + 1]) {
                return static_cast<int>(wall);
            }
        }
        return -1;
    }
};

Grid grid_of(const Parameters& params) {
    Grid grid{.walls = ink::grid_walls(*params.width, params)};
    for (int row = 0;; ++row) {
        const float y = params.top_margin + static_cast<float>(row) * params.line_spacing;
        if (!(y < static_cast<float>(*params.height) - params.bottom_margin)) break;
        grid.rows.push_back(static_cast<std::int64_t>(y));
    }
    return grid;
}

/// Where the solid ink of a written glyph lies on the grid.
struct Written {
    /// The first character that it writes, where the text maps to the page character by character.
    std::optional<std::size_t> source;
    /// The squares, by column and row, that hold some of its ink.
    std::set<std::pair<int, int>> squares;
    /// Whether some of its ink lies on a wall or outside the grid.
    bool on_wall = false;
    /// The upright walls, counted from the left, that some of its ink lies on.
    std::set<int> uprights;
    /// The row of squares that holds most of its ink.
    int row = -1;
};

/// The written glyphs of a text that hold ink, page by page.
std::vector<std::vector<Written>> written_squares(std::string_view text, const Parameters& params,
                                                  std::string_view font) {
    const Grid grid = grid_of(params);
    std::vector<std::vector<Written>> pages;
    for (const auto& page : test::page_glyphs(std::string(text), params, font)) {
        std::vector<Written>& written = pages.emplace_back();
        for (const FineGlyphImage& image : page) {
            Written glyph;
            if (image.source_range) glyph.source = (*image.source_range)[0];
            std::map<int, int> ink_by_row;
            for (std::uint32_t row = 0; row < image.coverage.height; ++row) {
                for (std::uint32_t column = 0; column < image.coverage.width; ++column) {
                    if (image.coverage.at(column, row) < InkCoverage::kSolid) continue;
                    const auto at = grid.square(image.x + column, image.y + row);
                    if (at.first < 0 || at.second < 0) {
                        glyph.on_wall = true;
                        if (const int wall = grid.upright(image.x + column); wall >= 0) {
                            glyph.uprights.insert(wall);
                        }
                    } else {
                        glyph.squares.insert(at);
                        ++ink_by_row[at.second];
                    }
                }
            }
            if (!ink_by_row.empty()) {
                glyph.row = std::ranges::max_element(ink_by_row, {}, [](const auto& row) {
                                return row.second;
                            })->first;
            }
            if (!glyph.squares.empty() || glyph.on_wall) written.push_back(std::move(glyph));
        }
    }
    return pages;
}

struct Squares {
    /// Written characters whose solid ink lies in more than one square, or on a wall.
    int crossing = 0;
    /// Squares that hold the ink of more than one character.
    int shared = 0;
    int characters = 0;
};

/// How the Chinese characters and marks of a text stand in the squares of the grid. Where the hand
/// slips, the character crossed out and the one written after it are one glyph, which takes two
/// squares side by side, a character in each; its strike may run over the walls around them, but
/// nothing stands on the wall between them.
Squares count_squares(std::string_view text, const Parameters& params, std::string_view font) {
    // The texts are of the Basic Multilingual Plane, where a UTF-16 unit is a character.
    std::u32string characters;
    for (const char32_t c : CodePoints(text))
        characters += c;
    const bool slips = params.strikethrough_probability > 0;
    Squares squares;
    for (const auto& page : written_squares(text, params, font)) {
        std::map<std::pair<int, int>, int> held;
        for (const Written& glyph : page) {
            if (!glyph.source || glyph::is_letter_spaced(characters.at(*glyph.source))) continue;
            ++squares.characters;
            const auto& [first, last] = std::pair{*glyph.squares.begin(), *glyph.squares.rbegin()};
            const bool side_by_side = glyph.squares.size() == 2 && first.second == last.second &&
                                      last.first == first.first + 1;
            const bool crossing = slips && side_by_side ? glyph.uprights.contains(last.first)
                                                        : glyph.on_wall || glyph.squares.size() > 1;
            if (crossing) ++squares.crossing;
            for (const auto& square : glyph.squares) {
                if (++held[square] == 2) ++squares.shared;
            }
        }
    }
    return squares;
}

TEST(GridPaper, HoldsOneCharacterInTheMiddleOfEachSquare) {
    Parameters desktop;
    desktop.width = 2481;
    desktop.height = 3507;
    Parameters slipping = on_grid(desktop);
    slipping.strikethrough_probability = 0.1f;
    const std::vector<std::pair<std::string_view, Parameters>> pages = {
        {"desktop", on_grid(desktop)},
        {"desktop with slips", slipping},
        {"assistant", on_grid(test::assistant_style())},
        {"assistant homework", on_grid(test::assistant_homework())},
    };
    for (const auto& [name, params] : pages) {
        for (const std::string_view font : test::kShippedHands) {
            for (const std::string_view text : {kParagraph, kMixed}) {
                const Squares squares = count_squares(text, params, font);
                const std::string page = std::string(name) + ", " + std::string(font) + ", " +
                                         std::string(text.substr(0, 12));
                EXPECT_GT(squares.characters, 20) << page;
                EXPECT_EQ(squares.crossing, 0) << page;
                EXPECT_EQ(squares.shared, 0) << page;
            }
        }
    }
}

TEST(GridPaper, WritesARightAlignedLineWholeToTheLastSquare) {
    Parameters desktop;
    desktop.width = 2481;
    desktop.height = 3507;
    // A line of four characters, then one of eleven squares of the twelve, or one with a Latin
    // run, whose letters keep their own advance across the walls, or one where every character
    // is written after a slip, which takes a square of its own and whose strike may cross a wall.
    constexpr std::string_view kBefore = "荷塘月色\n>>>";
    constexpr std::size_t kCharactersBefore = 4;
    struct Case {
        std::string_view line;
        bool in_squares;
        float slips;
    };
    const std::vector<Case> lines = {
        {"二〇二六年十二月三十日", true, 0},
        {"李华 2026年12月", false, 0},
        {"三十日", false, 1},
    };
    for (const auto& [line, in_squares, slips] : lines) {
        for (Parameters params : {on_grid(desktop), on_grid(test::assistant_style())}) {
            params.strikethrough_probability = slips;
            const std::string text = std::string(kBefore) + std::string(line);
            const std::string where = std::string(line) + " at " + std::to_string(params.font_size);
            const Grid grid = grid_of(params);
            const auto pages = written_squares(text, params, fonts::kDefaultFont);
            ASSERT_EQ(pages.size(), 1U);
            std::set<int> rows;
            int last_column = -1;
            for (const Written& glyph : pages.front() | std::views::drop(kCharactersBefore)) {
                EXPECT_FALSE(in_squares && glyph.on_wall) << where;
                rows.insert(glyph.row);
                for (const auto& [column, row] : glyph.squares)
                    last_column = std::max(last_column, column);
            }
            EXPECT_EQ(rows.size(), 1U) << where;
            EXPECT_EQ(last_column, static_cast<int>(grid.walls.columns.size()) - 2) << where;
        }
    }
}

}  // namespace
}  // namespace talvine::render
