#include <gtest/gtest.h>

#include <cstdint>
#include <map>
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

struct Squares {
    /// Written characters whose solid ink lies in more than one square, or on a wall.
    int crossing = 0;
    /// Squares that hold the ink of more than one character.
    int shared = 0;
    int characters = 0;
};

/// How the Chinese characters and marks of a text stand in the squares of the grid, page by page.
Squares count_squares(std::string_view text, const Parameters& params, std::string_view font) {
    const Grid grid = grid_of(params);
    Squares squares;
    // The texts are of the Basic Multilingual Plane, where a UTF-16 unit is a character.
    std::u32string characters;
    for (const char32_t c : CodePoints(text))
        characters += c;
    for (const auto& page : test::page_glyphs(std::string(text), params, font)) {
        std::map<std::pair<int, int>, int> held;
        for (const FineGlyphImage& image : page) {
            if (!image.source_range ||
                glyph::is_letter_spaced(characters.at((*image.source_range)[0]))) {
                continue;
            }
            std::optional<std::pair<int, int>> first;
            bool crosses = false;
            for (std::uint32_t row = 0; row < image.coverage.height; ++row) {
                for (std::uint32_t column = 0; column < image.coverage.width; ++column) {
                    if (image.coverage.at(column, row) < InkCoverage::kSolid) continue;
                    const auto at = grid.square(image.x + column, image.y + row);
                    if (!first) first = at;
                    crosses = crosses || at != *first || at.first < 0 || at.second < 0;
                }
            }
            if (!first) continue;
            ++squares.characters;
            if (crosses) ++squares.crossing;
            if (++held[*first] == 2) ++squares.shared;
        }
    }
    return squares;
}

TEST(GridPaper, HoldsOneCharacterInTheMiddleOfEachSquare) {
    Parameters desktop;
    desktop.width = 2481;
    desktop.height = 3507;
    const std::vector<std::pair<std::string_view, Parameters>> pages = {
        {"desktop", on_grid(desktop)},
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

}  // namespace
}  // namespace talvine::render
