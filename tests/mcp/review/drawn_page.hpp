#pragma once

#include <cstdint>

#include "mcp/review/pixels.hpp"
#include "mcp/review/reply.hpp"

namespace talvine::test {

inline const mcp::review::PageAddress kAddress{"draft", 3, 1, 2};

inline void fill(RgbaImage& image, mcp::review::Region region, std::uint8_t grey) {
    for (std::uint32_t y = region.y0; y < region.y1; ++y) {
        for (std::uint32_t x = region.x0; x < region.x1; ++x) {
            image.at(x, y) = {grey, grey, grey, 255};
        }
    }
}

/// A page whose glyphs are solid blocks, so that every measurement is known beforehand.
struct DrawnPage {
    explicit DrawnPage(RgbaImage sheet) : paper(sheet), page(std::move(sheet)) {}

    /// A glyph whose box is filled with ink, and whose baseline is its bottom.
    mcp::engine::RowGlyph& write(mcp::review::Region ink, std::uint8_t grey = 0) {
        fill(page, ink, grey);
        const mcp::review::Box box = ink.box();
        return layout.row_glyphs.emplace_back(mcp::engine::RowGlyph{
            box.min, box.max, box.bottom(), static_cast<std::int32_t>(ink.y1)});
    }

    /// The frame of a drawing, without any ink.
    void add_drawing(mcp::review::Region frame) {
        const mcp::review::Box box = frame.box();
        const mcp::engine::Quad quad{
            {box.min, {box.right(), box.top()}, box.max, {box.left(), box.bottom()}}};
        layout.drawings.push_back({.kind = "illustration",
                                   .index = layout.drawings.size(),
                                   .paper_quad = quad,
                                   .photo_quad = quad});
    }

    mcp::review::Inspection inspection() const { return {layout, paper, page, cancel}; }

    RgbaImage paper;
    RgbaImage page;
    mcp::engine::PageLayout layout;
    CancelFlag cancel;
};

}  // namespace talvine::test
