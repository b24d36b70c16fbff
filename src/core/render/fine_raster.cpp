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
Parameters unbounded_pen(const Parameters& config) {
    Parameters pen;
    pen.perturb_x_sigma = config.perturb_x_sigma;
    pen.perturb_y_sigma = config.perturb_y_sigma;
    pen.perturb_theta_sigma = config.perturb_theta_sigma;
    pen.ink_depth_sigma = config.ink_depth_sigma;
    pen.fill = config.fill;
    pen.word_spacing = pen.left_margin = pen.right_margin = pen.top_margin = pen.bottom_margin = 0;
    return pen;
}

/// `value` × `now` / `before`, truncated towards zero.
int rescaled(int value, int now, int before) {
    return saturate_cast<int>(std::int64_t{value} * now / before);
}

/// Collects the images of one unit.
struct UnitRaster {
    const PlacedGlyph& unit;
    int baseline;
    const Parameters& config;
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
                                          .bridging = unit.circuit};
            const auto draw = hard ? ink::draw_rigid_stroke_nearest : ink::draw_rigid_stroke;
            TRY(draw(canvas, stroke, unbounded_pen(config), rng, cancel));
        } else {
            InkCoverage coverage(canvas.width, canvas.height);
            coverage.blit_max(glyph.bitmap, border, border);
            const auto apply = hard ? ink::apply_component_ink : ink::apply_text_ink;
            TRY(apply(coverage, canvas, config, rng, cancel));
        }
        return ink::apply_ink_effects(canvas);
    }

    /// Adds a glyph whose bitmap lies at (dx, dy) from the unit's.
    Result<> render_fine_glyph(const Glyph& glyph, std::uint32_t id,
                               std::optional<SourceRange> source_range, int dx, int dy) {
        if (!glyph.inked) return {};
        const int border = border_for(glyph, config);
        Rng rng(id * kIdSpread ^ config.seed);
        const Glyph cropped =
            glyph::trimmed_glyph(TRY(inked(glyph, border, rng)), 0, unit.ink_left() + dx - border,
                                 baseline + unit.ink_top() + dy - border);
        if (!cropped.inked) return {};

        FineGlyphImage image = image_with_margin(cropped.bitmap, cropped.left, cropped.top);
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
    FineGlyphImage image;
    image.coverage = InkCoverage(ink.width + 2 * kImageMargin, ink.height + 2 * kImageMargin);
    image.coverage.blit_max(ink, kImageMargin, kImageMargin);
    image.x = x - kImageMargin;
    image.y = y - kImageMargin;
    return image;
}

Result<std::vector<FineGlyphImage>> render_fine_unit(const PlacedGlyph& placed, int baseline,
                                                     const Parameters& config, bool hard,
                                                     const CancelFlag& cancel) {
    UnitRaster raster{placed, baseline, config, hard, cancel};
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
