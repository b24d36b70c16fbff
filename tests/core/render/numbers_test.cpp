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

constexpr std::string_view kNumbers = "3.14 9,81 0.5 27.08 1,5 12.625 and 7,04";

constexpr std::array kHands{fonts::kDefaultFont, fonts::kHomeworkFont,
                            fonts::kBoldRegularScriptFont, fonts::kHurriedFont,
                            fonts::kWideCoverageFont};

/// The first and last page columns that hold any ink of a glyph, however faint.
struct Columns {
    int first = 0;
    int last = 0;
};

std::optional<Columns> inked_columns(const FineGlyphImage& glyph) {
    std::optional<Columns> columns;
    const InkCoverage& ink = glyph.coverage;
    for (std::uint32_t y = 0; y < ink.height; ++y) {
        for (std::uint32_t x = 0; x < ink.width; ++x) {
            if (ink.at(x, y) == 0) continue;
            const int column = glyph.x + static_cast<int>(x);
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
            if (const auto columns = inked_columns(glyph)) glyphs[glyph.id] = *columns;
        }
    }
    std::vector<std::string> faults;
    const auto is_digit = [&](std::size_t i) {
        return is_ascii_digit(items[i].character().value_or(0));
    };
    for (std::uint32_t i = 1; i + 1 < items.size(); ++i) {
        const char32_t c = items[i].character().value_or(0);
        if ((c != '.' && c != ',') || !is_digit(i - 1) || !is_digit(i + 1)) continue;
        const Columns before = glyphs.at(i - 1);
        const Columns mark = glyphs.at(i);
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
                params.line_spacing = std::round(1.6f * size);
                params.width = 2481;
                params.height = 1000;
                for (std::uint64_t seed = 1; seed <= 3; ++seed) {
                    params.seed = seed;
                    for (const std::string& fault : covered_separators(params, hand)) {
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
    constexpr std::string_view kText = "so 3.14159 or 1,000,250 and 2.5";
    const text::ItemList items = text::parse_with_literals(kText);
    Parameters params = steady_page();
    for (std::uint32_t width = 150; width <= 400; width += 5) {
        params.width = width;
        params.height = 600;
        std::map<std::uint32_t, int> baselines;
        for (const Glyphs& page : page_glyphs(std::string(kText), params)) {
            for (const FineGlyphImage& glyph : page)
                baselines[glyph.id] = glyph.baseline;
        }
        for (std::uint32_t i = 0; i + 2 < items.size(); ++i) {
            if (!is_ascii_digit(items[i].character().value_or(0))) continue;
            if (!is_ascii_digit(items[i + 1].character().value_or(0)) &&
                is_ascii_digit(items[i + 2].character().value_or(0))) {
                EXPECT_EQ(baselines.at(i), baselines.at(i + 2)) << "width " << width << ", " << i;
            }
        }
    }
}

}  // namespace
}  // namespace talvine::render
