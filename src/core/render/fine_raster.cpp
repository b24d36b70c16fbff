#include "core/render/fine_raster.hpp"

#include <algorithm>
#include <cstdint>

#include "base/numeric.hpp"
#include "core/render/ink/effects.hpp"
#include "core/render/ink/rigid.hpp"
#include "core/render/ink/text_ink.hpp"
#include "core/render/source_map.hpp"

namespace talvine::render::fine {
namespace {

using fine_edit::FineGlyphImage;
using fine_edit::SourceRange;
using glyph::Glyph;

constexpr int kMaxBorder = 96;
/// The most that a piece of a character shifts by, in standard deviations, as a share of the size:
/// about a third of the width of its strokes. A shift as wide as a stroke takes a character apart.
constexpr float kMostShiftShare = 0.03F;
/// 2^64 over the golden ratio: spreads consecutive ids over all seeds.
constexpr std::uint64_t kIdSpread = 0x9E3779B97F4A7C15;

/// Room around a glyph for its ink to be turned and shifted into.
int border_for(const Glyph& glyph, const Parameters& config) {
    const auto side = static_cast<float>(std::max(glyph.width(), glyph.height()));
    const float shift = std::max(config.perturb_x_sigma, config.perturb_y_sigma);
    return std::clamp(ceil_to<int>(side * config.perturb_theta_sigma * 2 + shift * 3), 0,
                      kMaxBorder);
}

/// The job's pen on a canvas without margins, where a rigid stroke may move anywhere.
///
/// Small writing is the same hand made smaller: its pieces shift no further than in proportion to
/// its size. A turn moves the ends of a piece in proportion to the piece already.
Parameters unbounded_pen(const Parameters& config) {
    const float most_shift = kMostShiftShare * config.font_size;
    Parameters pen;
    pen.perturb_x_sigma = std::min(config.perturb_x_sigma, most_shift);
    pen.perturb_y_sigma = std::min(config.perturb_y_sigma, most_shift);
    pen.perturb_theta_sigma = config.perturb_theta_sigma;
    pen.ink_depth_sigma = config.ink_depth_sigma;
    pen.fill = config.fill;
    pen.word_spacing = pen.left_margin = pen.right_margin = pen.top_margin = pen.bottom_margin = 0;
    return pen;
}

/// Copies `source` into blank coverage with its top-left pixel at (x, y), which must fit.
void paste(GrayImage& target, const GrayImage& source, std::uint32_t x, std::uint32_t y) {
    for (std::uint32_t row = 0; row < source.height; ++row) {
        std::ranges::copy(source.row(row), target.row(y + row).begin() + x);
    }
}

/// The smallest box around a mask's ink, in pixels from its top-left; none without ink.
std::optional<InkBox> ink_box(const GrayImage& mask) {
    std::uint32_t top = 0;
    while (top < mask.height && !ink::has_ink(mask.row(top)))
        ++top;
    if (top == mask.height) return std::nullopt;
    std::uint32_t bottom = mask.height;
    while (!ink::has_ink(mask.row(bottom - 1)))
        --bottom;

    // Each row need only be searched outside the columns already known to hold ink.
    std::uint32_t left = mask.width;
    std::uint32_t right = 0;
    for (std::uint32_t y = top; y < bottom; ++y) {
        const auto row = mask.row(y);
        for (std::uint32_t x = 0; x < left; ++x) {
            if (row[x] != 0) {
                left = x;
                break;
            }
        }
        for (std::uint32_t x = mask.width; x > right; --x) {
            if (row[x - 1] != 0) {
                right = x;
                break;
            }
        }
    }
    return InkBox{left, top, right - left, bottom - top};
}

/// `value` × `now` / `before`, truncated towards zero.
int rescaled(int value, int now, int before) {
    return saturate_cast<int>(std::int64_t{value} * now / before);
}

/// Collects the images of one unit.
struct UnitRaster {
    const PlacedGlyph& unit;
    int baseline;
    /// `unbounded_pen` of the job's settings.
    const Parameters& pen;
    std::uint64_t seed;
    bool hard;
    const CancelFlag& cancel;
    std::vector<FineGlyphImage> images = {};

    Result<InkCoverage> inked(const Glyph& glyph, int border, Rng& rng) const {
        RgbaImage canvas(glyph.width() + 2 * border, glyph.height() + 2 * border);
        if (unit.rigid) {
            const ink::RigidStroke stroke{.coverage = glyph.bitmap,
                                          .x = border,
                                          .y = border,
                                          .upright = unit.lined_structure,
                                          .bridging = unit.circuit,
                                          .max_shift_x = unit.max_shift_x,
                                          .max_turn = unit.max_turn};
            const auto draw = hard ? ink::draw_rigid_stroke_nearest : ink::draw_rigid_stroke;
            TRY(draw(canvas, stroke, pen, rng, cancel));
        } else {
            InkCoverage coverage(canvas.width, canvas.height);
            paste(coverage, glyph.bitmap, border, border);
            const auto apply = hard ? ink::apply_component_ink : ink::apply_text_ink;
            TRY(apply(coverage, canvas, pen, rng, cancel, unit.max_shift_x, unit.max_turn));
        }
        return ink::apply_ink_effects(canvas);
    }

    /// Adds a glyph whose bitmap lies at (dx, dy) from the unit's.
    Result<> render_fine_glyph(const Glyph& glyph, std::uint32_t id,
                               std::optional<SourceRange> source_range, int dx, int dy) {
        if (!glyph.inked) return {};
        const int border = border_for(glyph, pen);
        Rng rng(id * kIdSpread ^ seed);
        const InkCoverage ink = TRY(inked(glyph, border, rng));
        const std::optional<InkBox> box = ink_box(ink);
        if (!box) return {};

        FineGlyphImage image =
            image_with_margin(ink, *box, unit.ink_left() + dx - border + box->left,
                              baseline + unit.ink_top() + dy - border + box->top);
        image.id = id;
        image.source_range = source_range;
        image.baseline = baseline;
        image.plain_table = unit.plain_table;
        image.plain_characters = unit.plain_characters;
        image.circuit = unit.circuit;
        images.push_back(std::move(image));
        return {};
    }

    Result<> render_piece(const FinePieces& pieces, std::uint32_t ordinal) {
        auto [piece, x, y] = pieces.glyphs[ordinal];
        const auto across = [&](int n) { return rescaled(n, unit.glyph.width(), pieces.width); };
        const auto down = [&](int n) { return rescaled(n, unit.glyph.height(), pieces.height); };
        const int dx = across(x + piece.left - pieces.left);
        const int dy = down(y + piece.top - pieces.top);
        if (unit.glyph.width() != pieces.width || unit.glyph.height() != pieces.height) {
            piece.resample(std::max(across(piece.width()), 1), std::max(down(piece.height()), 1),
                           hard);
        }
        std::optional<SourceRange> source_range;
        if (ordinal < unit.source_ranges.size()) source_range = unit.source_ranges[ordinal];
        return render_fine_glyph(piece, unit.text_index + ordinal, source_range, dx, dy);
    }
};

}  // namespace

FineGlyphImage image_with_margin(const GrayImage& ink, int x, int y) {
    return image_with_margin(ink, {0, 0, ink.width, ink.height}, x, y);
}

FineGlyphImage image_with_margin(const GrayImage& ink, const InkBox& box, int x, int y) {
    FineGlyphImage image;
    image.coverage = InkCoverage(box.width + 2 * kImageMargin, box.height + 2 * kImageMargin);
    for (std::uint32_t row = 0; row < box.height; ++row) {
        const auto from = ink.row(box.top + row).subspan(box.left, box.width);
        std::ranges::copy(from, image.coverage.row(kImageMargin + row).begin() + kImageMargin);
    }
    image.x = x - kImageMargin;
    image.y = y - kImageMargin;
    return image;
}

Result<std::vector<FineGlyphImage>> render_fine_unit(const PlacedGlyph& placed, int baseline,
                                                     const Parameters& config, bool hard,
                                                     const CancelFlag& cancel) {
    const Parameters pen = unbounded_pen(config);
    UnitRaster raster{placed, baseline, pen, config.seed, hard, cancel};
    if (placed.pieces) {
        for (std::uint32_t ordinal = 0; ordinal < placed.pieces->glyphs.size(); ++ordinal) {
            TRY(raster.render_piece(*placed.pieces, ordinal));
        }
    } else {
        TRY(raster.render_fine_glyph(placed.glyph, placed.text_index,
                                     unit_source_range(placed.source_ranges), 0, 0));
    }
    return std::move(raster.images);
}

}  // namespace talvine::render::fine
