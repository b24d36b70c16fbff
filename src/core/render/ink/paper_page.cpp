#include "core/render/ink/paper_page.hpp"

#include <algorithm>
#include <vector>

#include "base/numeric.hpp"
#include "core/imaging/page_memory.hpp"

namespace talvine::render::ink {
namespace {

constexpr Rgba kGridColor{190, 195, 201, 255};
constexpr Rgba kDotColor{150, 157, 166, 255};
/// Printed lines get one pixel thicker for every so many pixels of page width.
constexpr std::uint32_t kWidthPerStrokePixel = 600;

/// Pixel positions are 32-bit values held in 64 bits, so that their sums cannot overflow.
using Coordinate = std::int64_t;

Coordinate stroke(std::uint32_t width) {
    return std::max(div_ceil(width, kWidthPerStrokePixel), 1u);
}

Coordinate to_pixel(float value) {
    return saturate_cast<std::int32_t>(value);
}

/// The columns of the grid's lines or dots, from the left margin; `right` is the area's last.
std::vector<Coordinate> columns(std::uint32_t width, const Parameters& parameters,
                                Coordinate right) {
    std::vector<Coordinate> columns;
    for (std::uint32_t i = 0; i <= width; ++i) {
        const float x = parameters.left_margin + static_cast<float>(i) * parameters.line_spacing;
        if (!(x <= static_cast<float>(right))) break;
        columns.push_back(to_pixel(x));
    }
    return columns;
}

/// Where a pattern is printed, in pixels.
struct PatternArea {
    /// `right` is the last column, `bottom` the row below the last.
    Coordinate left;
    Coordinate right;
    Coordinate top;
    Coordinate bottom;
    Coordinate stroke;
    /// The first row lies one line spacing below `top`; the first column is `left`.
    std::vector<Coordinate> rows;
    std::vector<Coordinate> columns;
};

PatternArea pattern_area(const RgbaImage& page, const Parameters& parameters) {
    const float bottom = static_cast<float>(page.height) - parameters.bottom_margin;
    PatternArea area{
        .left = to_pixel(parameters.left_margin),
        .right = to_pixel(static_cast<float>(page.width) - parameters.right_margin),
        .top = to_pixel(parameters.top_margin),
        .bottom = to_pixel(std::ceil(bottom)),
        .stroke = stroke(page.width),
    };
    // Lines are at least a pixel apart, so the page's size bounds their number.
    for (std::uint32_t i = 1; i <= page.height; ++i) {
        const float y = parameters.top_margin + static_cast<float>(i) * parameters.line_spacing;
        if (!(y < bottom)) break;
        area.rows.push_back(to_pixel(y));
    }
    area.columns = columns(page.width, parameters, area.right);
    return area;
}

void fill_rectangle(RgbaImage& page, Coordinate x, Coordinate y, Coordinate width,
                    Coordinate height, Rgba color) {
    const Coordinate left = std::max<Coordinate>(x, 0);
    const Coordinate right = std::min<Coordinate>(x + width, page.width);
    const Coordinate bottom = std::min<Coordinate>(y + height, page.height);
    if (left >= right) return;
    for (Coordinate row = std::max<Coordinate>(y, 0); row < bottom; ++row) {
        std::ranges::fill(page.row(row).subspan(left, right - left), color);
    }
}

/// The midpoint circle algorithm, filled.
void fill_disc(RgbaImage& page, Coordinate x, Coordinate y, Coordinate radius, Rgba color) {
    const auto fill_spans = [&](Coordinate half_width, Coordinate dy) {
        fill_rectangle(page, x - half_width, y + dy, 2 * half_width + 1, 1, color);
        fill_rectangle(page, x - half_width, y - dy, 2 * half_width + 1, 1, color);
    };
    Coordinate error = 1 - radius;
    for (Coordinate i = 0, j = radius; i <= j;) {
        fill_spans(i, j);
        fill_spans(j, i);
        ++i;
        if (error < 0) {
            error += 2 * i + 1;
        } else {
            --j;
            error += 2 * (i - j) + 1;
        }
    }
}

/// Lines grow to the right and downwards, but never out of the area.
void draw_grid(RgbaImage& page, const PatternArea& area) {
    if (area.left > area.right || area.rows.empty()) return;
    const auto draw_row = [&](Coordinate y) {
        fill_rectangle(page, area.left, y, area.right + 1 - area.left,
                       std::min(area.bottom - y, area.stroke), kGridColor);
    };
    const auto draw_column = [&](Coordinate x) {
        fill_rectangle(page, x, area.top, std::min(area.right + 1 - x, area.stroke),
                       area.rows.back() - area.top + 1, kGridColor);
    };
    draw_row(area.top);
    std::ranges::for_each(area.rows, draw_row);
    std::ranges::for_each(area.columns, draw_column);
    draw_column(area.right);
}

/// Dots shrink where they would touch each other or leave the area.
void draw_dots(RgbaImage& page, const PatternArea& area, float spacing) {
    const Coordinate full_radius = std::min(area.stroke / 2, (to_pixel(spacing) - 1) / 2);
    for (const Coordinate y : area.rows) {
        for (const Coordinate x : area.columns) {
            const Coordinate radius =
                std::min({full_radius, x - area.left, area.right - x, area.bottom - 1 - y});
            fill_disc(page, x, y, radius, kDotColor);
        }
    }
}

void draw_underlines(RgbaImage& page, const PatternArea& area, const Parameters& parameters) {
    const float length =
        static_cast<float>(page.width) - parameters.right_margin - parameters.left_margin;
    for (const Coordinate y : area.rows) {
        fill_rectangle(page, area.left, y - area.stroke / 2, to_pixel(max_of(length, 0)) + 1,
                       area.stroke, kOpaqueBlack);
    }
}

/// Onto a white page.
void draw_pattern(RgbaImage& page, const Parameters& parameters) {
    const PatternArea area = pattern_area(page, parameters);
    if (parameters.paper_pattern == PaperPattern::grid) {
        draw_grid(page, area);
    } else if (parameters.paper_pattern == PaperPattern::dots) {
        draw_dots(page, area, parameters.line_spacing);
    } else if (parameters.underlined) {
        draw_underlines(page, area, parameters);
    }
}

}  // namespace

RgbaImage new_paper_page(std::uint32_t width, std::uint32_t height, const Parameters& parameters) {
    RgbaImage page = imaging::reused_image(width, height, kOpaqueWhite);
    draw_pattern(page, parameters);
    return page;
}

GridWalls grid_walls(std::uint32_t width, const Parameters& parameters) {
    const Coordinate right = to_pixel(static_cast<float>(width) - parameters.right_margin);
    GridWalls walls{.columns = columns(width, parameters, right), .stroke = stroke(width)};
    if (walls.columns.empty() || walls.columns.back() != right) walls.columns.push_back(right);
    return walls;
}

void repaint_paper_page(RgbaImage& page, const Parameters& parameters) {
    fill_pixels(page.pixels, kOpaqueWhite);
    draw_pattern(page, parameters);
}

}  // namespace talvine::render::ink
