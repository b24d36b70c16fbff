#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <span>
#include <vector>

#include "core/imaging/image.hpp"

namespace talvine::test {

/// A made-up photograph of ruled paper, with the faults of a real one on request.
///
/// The sheet is described as it lies before the camera's perspective: in pixels of the image, with
/// the lines turned by `skew_degrees` about its centre. `seen_at` and `flat_point` map between
/// that and the photograph.
struct RuledSheet {
    std::uint32_t width = 600;
    std::uint32_t height = 800;
    /// The y of the first line at the middle of the sheet.
    float first_line = 100;
    float spacing = 40;
    int line_count = 16;
    /// From each side of the image to the ends of the lines.
    float side_margin = 50;
    /// How thick the printed lines are.
    float line_width = 3;

    /// Clockwise: the lines fall towards the right.
    float skew_degrees = 0;
    /// How far the lines sag at the sides of the image, in pixels.
    float bow = 0;
    /// How much longer the last line is than the first at each end, as in a tilted camera.
    float flare = 0;
    /// Grey levels lost from the top-left corner to the bottom-right one.
    float shadow = 0;
    /// Each pixel is off by up to this many grey levels.
    int noise = 0;
    /// Of the noise, so that another seed gives another grain.
    unsigned seed = 1;

    /// From each side of the image to the edges of the sheet, which is turned with its lines; a
    /// dark desk lies beyond. At 0 the paper fills the image.
    float desk = 0;
    /// From the left side of the image to a vertical margin line, turned with the lines; none at 0.
    float margin_line = 0;
    /// Cream paper, blue lines and a red margin line, as printed; otherwise grey.
    bool coloured = false;
    /// A camera below the sheet: the top corners of the image are pulled in by `pull_in` and
    /// down by `drop` (on the left, on the right).
    float pull_in = 0;
    std::array<float, 2> drop{};
    /// The share of the light lost in the corners of the image.
    float vignette = 0;

    /// The y at which line `index` (from 0) crosses column `x`, before the perspective.
    float line_y(int index, float x) const;
    /// The x of the margin line at height `y`, before the perspective.
    float margin_line_x(float y) const;
    /// Whether a point, before the perspective, lies on the sheet rather than on the desk.
    bool on_paper(float x, float y) const;

    /// Where a point {x, y} before the perspective is seen in the photograph.
    std::array<float, 2> seen_at(std::array<float, 2> point) const;
    /// The point before the perspective that a point of the photograph shows.
    std::array<float, 2> flat_point(std::array<float, 2> seen) const;

    RgbaImage draw() const;
};

/// Where a phone held below a sheet sees it: turned by `degrees`, and the top corners of the
/// image pulled in and down.
struct CameraPose {
    float degrees = 0;
    float pull_in = 0;
    std::array<float, 2> drop{};
};

/// An A4 sheet on a dark desk, as a phone photographs it: cream, with 30 blue lines 48 px apart
/// and a red margin line, in a vignette and with grain.
RuledSheet photographed_sheet();

/// The sheet seen from each pose, with its margin line and without, in the grain of each seed.
std::vector<RuledSheet> photographed_sheets(std::span<const CameraPose> poses,
                                            std::initializer_list<unsigned> seeds);

/// Says how a sheet is turned and seen, for the trace of a test.
std::ostream& operator<<(std::ostream& out, const RuledSheet& sheet);

}  // namespace talvine::test
