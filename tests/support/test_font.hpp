#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"

namespace talvine::test {

/// A TrueType font whose glyphs are polygons, for tests that must know exactly what a font holds.
struct TestFont {
    /// In font units, y upwards from the baseline.
    struct Corner {
        int x;
        int y;
    };
    /// Empty for a glyph without ink.
    using Outline = std::vector<Corner>;

    static Outline box(int left, int bottom, int right, int top) {
        return {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
    }

    std::map<char32_t, Outline> glyphs;
    Outline missing_glyph = box(10, 0, 50, 60);
    /// At the default, a unit is a pixel at size 96. Every glyph advances by one em.
    int units_per_em = 96;

    /// The font file, optionally without the table of one tag.
    Bytes file(std::string_view omitted_table = {}) const;
};

}  // namespace talvine::test
