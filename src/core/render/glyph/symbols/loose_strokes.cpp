/*
 * Builds the strokes of loose symbols that depend on the variant or on the thickness of the pen.
 * add_built_strokes takes a figure that already has its scale and width, and replaces its lines,
 * adds to them or leaves them alone. Templates are in hundredths of the scale, while the distances
 * between bars have a floor in pixels that grows with the pen. The strokes lie around y = 0, with
 * y growing downwards, and are moved onto the line later.
 */
#include "core/render/glyph/symbols/loose_strokes.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "base/numeric.hpp"

namespace talvine::render::glyph::symbols {
namespace {

using pen::PathTable;
using pen::quad_path;

const PathTable kLine{{-1, 4}, {25, 2}, {74, -6}};
const PathTable kWave{{0, 2}, {16, -12}, {35, -2}, {55, 9}, {80, -5}};
const PathTable kShortLine{{14, 1}, {29, 5}, {58, -1}};
const PathTable kUpright{{47, -37}, {40, -2}, {39, 35}};
const PathTable kContourLoop{{22, -12}, {6, -13}, {5, -1},   {3, 11},  {19, 11},
                             {35, 10},  {37, -2}, {39, -14}, {22, -12}};
const PathTable kExistsSlash{{11, 62}, {47, 7}, {109, -59}};

/// Continues a path, without lifting the pen, with one that starts where it ends.
void join(PathTable& path, const PathTable& next) {
    // The first point of next repeats the last one of path and is dropped, so next must not be
    // empty. Two tables of 7 points join into 13, which keeps the count odd: a start and then
    // pairs.
    path.insert(path.end(), next.begin() + 1, next.end());
}

std::vector<PathTable> sigma_strokes(Variant variant) {
    struct Form {
        int apex_x;
        int apex_y;
        int foot_end;
        int top_end;
    };
    constexpr std::array<Form, 4> kForms{
        {{48, -4, 70, 63}, {44, -1, 74, 59}, {53, -7, 66, 70}, {46, -3, 70, 66}}};
    const auto [x, y, foot, top] = kForms.at(variant.index);
    // With offsets of 0 the top serif ends at 8 - 46 = -38 and the foot serif at 38 - 7 = 31.
    // Larger offsets lengthen both.
    const int top_serif = round_to<int>((variant.tx() + 1) * 8) - 46;
    const int foot_serif = 38 - round_to<int>((variant.ty() + 1) * 7);

    // Form 0 turns at its apex through (45, -8), (49, -4) and (44, 1). The foot_end values are
    // even, so foot | 1 is one unit further right, 71 for 70.
    PathTable zigzag{{4, -41},
                     {22, -31},
                     {x - 3, y - 4},
                     {x + 1, y},
                     {x - 4, y + 5},
                     {20, 18},
                     {3, 37},
                     {-1, 42},
                     {7, 42},
                     {38, 40},
                     {foot - 5, 38},
                     {foot, 38},
                     {foot | 1, foot_serif}};
    if (variant.index == 1) {
        // This form lifts the pen after a bar drawn from left to right.
        zigzag.front() = {9, -33};
        return {{{4, -41}, {29, -45}, {top - 4, -46}, {top, -47}, {top + 1, top_serif}}, zigzag};
    }
    // Here the bar runs from right to left and ends at (4, -41), the first point of the zigzag, so
    // that the two join into one stroke.
    PathTable path{{top + 1, top_serif}, {top, -47}, {top - 4, -46}, {28, -47}, {4, -41}};
    join(path, zigzag);
    return {path};
}

std::vector<PathTable> exists_strokes(const GlyphContext& context, Variant variant) {
    struct Form {
        int top_start;
        int bar_drop;
        int bar_y;
        int bar_start;
        int foot_end;
    };
    constexpr std::array<Form, 4> kForms{
        {{3, 3, 3, 26, 4}, {7, 9, -1, 17, 12}, {1, 1, 5, 22, 5}, {0, 5, -4, 15, 9}}};
    const auto [top, drop, y, bar, foot] = kForms.at(variant.index);

    // The top bar turns down the spine to (64, y), where both the detour and lower_half start.
    PathTable path{{top, -40}, {28, -45}, {59, -44}, {63, -45}, {63, -40}, {63, -24}, {64, y}};
    const PathTable lower_half{{64, y},  {65, 19}, {67, 36},  {68, 41},
                               {60, 42}, {39, 41}, {foot, 35}};
    if (variant.index == 0) {
        // This form goes out along the middle bar and back.
        const pen::PathPoint out{42, y + 1};
        const pen::PathPoint back = context.fine_level9_loose() ? pen::PathPoint{45, y + 3} : out;
        // The detour goes from (64, 3) out to (26, 6) and returns to (64, 3), so that lower_half
        // can still be joined.
        join(path, {{64, y}, out, {bar, y + drop}, back, {64, y}});
        join(path, lower_half);
        return {path};
    }
    join(path, lower_half);
    // Form 3 carries the middle bar 5 units past the spine.
    return {path, {{bar, y + drop}, {43, y + drop / 2}, {variant.index == 3 ? 69 : 64, y}}};
}

/// The signs made of horizontal bars, which stay apart however thick the pen is.
class BarSigns {
public:
    // The gap lies between centre lines, so adding the pen width leaves at least 4.5 pixels clear.
    // At scale 20 with a pen of 3, 0.32 * 20 = 6.4 is too little and 7.5 is used.
    BarSigns(float scale, float pen_width, Variant variant)
        : scale_(scale), gap_(std::max(0.32F * scale, 4.5F + pen_width)), odd_(variant.odd()) {}

    /// The upper of the two is written shorter.
    Polylines pair(const PathTable& bar) const {
        Polyline upper = stroke(bar, 0, -gap_ / 2);
        for (Point& p : upper) {
            // The slant below uses the shortened x, so this step goes first. At scale 100 an odd
            // variant moves a bar end from 74 to 54.8 and then raises it by about 2.2.
            p.x = odd_ ? 0.7F * p.x + 0.03F * scale_ : 0.53F * p.x + 0.18F * scale_;
            p.y += (odd_ ? -0.04F : 0.05F) * p.x;
        }
        return {upper, stroke(bar, 0, gap_ / 2)};
    }

    Polylines not_equal() const {
        // The slash has to stand out beyond both bars, so at least 1.5 pixels are added to half
        // the gap.
        const float reach = gap_ / 2 + std::max(0.2F * scale_, 1.5F);
        Polylines lines = pair(kLine);
        lines.push_back({{(odd_ ? 0.13F : 0.24F) * scale_, 1.25F * reach},
                         {(odd_ ? 0.7F : 0.57F) * scale_, -1.21F * reach}});
        return lines;
    }

    Polylines division() const {
        const auto dot = [&](Point p) { return Polyline{p, p + Point{0.035F, 0.035F} * scale_}; };
        return {stroke(kLine, 0, 0), dot({0.45F * scale_, -gap_}), dot({0.36F * scale_, gap_})};
    }

    /// `minus_side` is 1 for the minus below the plus, -1 for above.
    Polylines plus_and_minus(float minus_side) const {
        // The upright reaches 0.35 of the scale below the centre of the plus, and the minus is
        // kept a gap beyond that. With scale 50 and gap 16, ± has its plus at about -12.5 and its
        // minus at 21.
        const float plus_y = -0.78F * minus_side * gap_;
        return {stroke(kLine, 0, plus_y), stroke(kUpright, 0, plus_y),
                stroke(kLine, 0.03F, plus_y + minus_side * (gap_ + 0.35F * scale_))};
    }

    Polylines identity() const {
        return {stroke(kLine, 0.05F, -gap_), stroke(kShortLine, 0, 0), stroke(kLine, -0.02F, gap_)};
    }

private:
    /// Moved right by a fraction of the scale, and down by pixels.
    Polyline stroke(const PathTable& table, float indent, float y) const {
        return translated(quad_path(table, scale_), {indent * scale_, y});
    }

    float scale_;
    float gap_;
    bool odd_;
};

void add_comparison_bar(Figure& figure, float pen_width, Variant variant) {
    const float scale = figure.scale;
    const float y = std::max(0.22F * scale, 3.4F + pen_width) + 0.23F * scale;
    figure.lines.push_back({{(variant.odd() ? 0.24F : 0.13F) * scale, y},
                            {(variant.odd() ? 0.76F : 0.66F) * scale, y - 0.16F * scale}});
}

// Each copy is made from the line added last, so the steps add up; the figure must already have a
// line. Three integrals take two copies and widen the figure by two steps.
void repeat_integral(Figure& figure, int copies, float pen_width, bool newer_shape) {
    const float step = std::max(0.055F * figure.scale, 2.4F + pen_width) +
                       (newer_shape ? 0.43F : 0.29F) * figure.scale;
    for (int copy = 1; copy < copies; ++copy) {
        figure.lines.push_back(translated(figure.lines.back(), {step, 0}));
        figure.width += step;
    }
}

}  // namespace

void add_built_strokes(Figure& figure, const GlyphContext& context, char32_t c, float size,
                       Variant variant) {
    const float pen_width = context.pen_width(size);
    const BarSigns bars(figure.scale, pen_width, variant);
    Polylines& lines = figure.lines;
    switch (c) {
        case U'Σ': lines = pen::quad_paths(sigma_strokes(variant), figure.scale); break;
        case U'=': lines = bars.pair(kLine); break;
        case U'≈': lines = bars.pair(kWave); break;
        case U'≠': lines = bars.not_equal(); break;
        case U'÷': lines = bars.division(); break;
        case U'±': lines = bars.plus_and_minus(1); break;
        case U'∓': lines = bars.plus_and_minus(-1); break;
        case U'≡': lines = bars.identity(); break;
        case U'∬': repeat_integral(figure, 2, pen_width, context.fine_above_15()); break;
        case U'∭': repeat_integral(figure, 3, pen_width, context.fine_above_15()); break;
        case U'∮': lines.push_back(quad_path(kContourLoop, figure.scale)); break;
        case U'≥':
        case U'≤':
            add_comparison_bar(figure, pen_width, variant);
            // The bar is added before this, so that it is mirrored along with the angle.
            if (c == U'≤') mirror(lines, figure.width);
            break;
        case U'∃':
        case U'∄':
            lines = pen::quad_paths(exists_strokes(context, variant), figure.scale);
            if (c == U'∄') lines.push_back(quad_path(kExistsSlash, figure.scale));
            break;
        // Other characters keep the strokes of their design.
        default: break;
    }
}

}  // namespace talvine::render::glyph::symbols
