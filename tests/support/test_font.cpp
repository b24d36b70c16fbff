/*
 * Builds a TrueType file in memory: `build_tables` encodes the polygons table by table, and
 * `TestFont::file` puts a directory before them. The tables agree only through glyph order, with
 * the missing glyph at 0 and then the characters in the order of the map, so a change of order
 * must be made in all of them.
 */
#include "support/test_font.hpp"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "base/big_endian.hpp"

namespace talvine::test {
namespace {

using Outline = TestFont::Outline;
using Corner = TestFont::Corner;

void put16(Bytes& out, std::initializer_list<std::int64_t> values) {
    for (const std::int64_t value : values)
        big_endian::append_u16(out, value);
}

void put32(Bytes& out, std::initializer_list<std::int64_t> values) {
    for (const std::int64_t value : values)
        big_endian::append_u32(out, value);
}

// The side bearing in `hmtx` equals the left edge of the box in `glyf`, so glyphs are not shifted
// when drawn.
int left_of(const Outline& outline) {
    return outline.empty() ? 0 : std::ranges::min(outline, {}, &Corner::x).x;
}

void put_outline(Bytes& glyf, const Outline& outline) {
    constexpr std::uint8_t kOnCurve = 1;
    // A glyph without ink adds no bytes, which leaves two equal offsets in `loca`, the format's
    // sign for an empty glyph.
    if (outline.empty()) return;
    const auto [left, right] = std::ranges::minmax(outline, {}, &Corner::x);
    const auto [bottom, top] = std::ranges::minmax(outline, {}, &Corner::y);
    // One contour, its box, its last point, no instructions.
    put16(glyf, {1, left.x, bottom.y, right.x, top.y, std::ssize(outline) - 1, 0});
    glyf.insert(glyf.end(), outline.size(), kOnCurve);
    // All x steps come before all y steps, each relative to the corner before and the first to 0.
    // The box (10, 0, 50, 60) gives 10, 0, 40, 0 and then 0, 60, 0, -60.
    for (const auto axis : {&Corner::x, &Corner::y}) {
        int previous = 0;
        for (const Corner& corner : outline) {
            put16(glyf, {corner.*axis - previous});
            previous = corner.*axis;
        }
    }
}

/// One subtable of format 12, with a group for each character.
Bytes character_map(const std::map<char32_t, Outline>& glyphs) {
    const std::int64_t count = std::ssize(glyphs);
    Bytes cmap;
    put16(cmap, {0, 1, 3, 10, 0, 12, 12, 0});
    put32(cmap, {16 + 12 * count, 0, count});
    // Incremented before use, so characters start at glyph 1. The map is sorted, as the groups
    // have to be.
    int index = 0;
    for (const auto& [c, outline] : glyphs)
        put32(cmap, {c, c, ++index});
    return cmap;
}

std::map<std::string_view, Bytes> build_tables(const TestFont& font) {
    std::vector<Outline> outlines{font.missing_glyph};
    for (const auto& [c, outline] : font.glyphs)
        outlines.push_back(outline);
    const std::int64_t count = std::ssize(outlines);
    const int em = font.units_per_em;

    std::map<std::string_view, Bytes> tables{{"cmap", character_map(font.glyphs)}};
    // `loca` holds one offset more than there are glyphs: this 0, then the end of each glyph.
    put32(tables["loca"], {0});
    for (const Outline& outline : outlines) {
        put_outline(tables["glyf"], outline);
        put32(tables["loca"], {std::ssize(tables["glyf"])});
        put16(tables["hmtx"], {em, left_of(outline)});
    }
    put32(tables["head"], {0x10000, 0, 0, 0x5F0F3CF5, em, 0, 0, 0, 0, 0, 0, 0});
    put16(tables["head"], {2, 1, 0});  // Direction, long offsets in loca, glyph format.
    put16(tables["hhea"], {1, 0, em, 0, 0, em, 0, 0, em, 1, 0, 0, 0, 0, 0, 0, 0, count});
    put16(tables["maxp"], {1, 0, count, 64, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    return tables;
}

}  // namespace

Bytes TestFont::file(std::string_view omitted_table) const {
    auto tables = build_tables(*this);
    // Erased before anything is counted, so the directory and its offsets fit the tables that
    // remain.
    tables.erase(omitted_table);

    Bytes out;
    put16(out, {1, 0, std::ssize(tables), 0, 0, 0});
    // Offsets count from the start of the file, past 12 bytes of header and 16 for each table: 124
    // with all seven.
    const std::int64_t body_start = 12 + 16 * std::ssize(tables);
    Bytes body;
    for (const auto& [tag, data] : tables) {
        append(out, as_bytes(tag));
        put32(out, {0, body_start + std::ssize(body), std::ssize(data)});
        append(body, data);
        // Tables start on multiples of 4, while the directory keeps the unpadded size: 34 bytes
        // take up 36.
        body.resize((body.size() + 3) / 4 * 4);
    }
    append(out, body);
    return out;
}

}  // namespace talvine::test
