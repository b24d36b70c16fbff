#include "core/render/glyph/font_glyph.hpp"

#include <utility>

#include "base/numeric.hpp"
#include "base/unicode.hpp"
#include "core/render/glyph/budget.hpp"

namespace talvine::render::glyph::source {
namespace {

Glyph to_glyph(fonts::RasterGlyph raster) {
    const fonts::GlyphMetrics box = raster.metrics;
    return trimmed_glyph(std::move(raster.coverage), max_of(box.advance, box.xmin + box.width),
                         box.xmin, -(box.ymin + box.height));
}

}  // namespace

Result<Glyph> font_glyph(const fonts::FontFace& font, char32_t c, float size) {
    const fonts::GlyphIndex index = font.glyph_index(c);
    if (index == fonts::kMissingGlyph && (is_white_space(c) || is_control(c))) {
        return Glyph::blank(font.metrics(index, size).advance);
    }
    auto raster = font.rasterize(index, size);
    if (!raster) return fail(raster_budget_error());
    return to_glyph(std::move(*raster));
}

std::optional<Glyph> native_glyph(const fonts::FontFace& font, char32_t c, float size) {
    auto raster = font.probe(c, size);
    if (!raster || !raster->is_visible()) return std::nullopt;
    const auto missing = font.rasterize(fonts::kMissingGlyph, size);
    if (missing && missing->coverage.pixels == raster->coverage.pixels) return std::nullopt;
    return to_glyph(std::move(*raster));
}

}  // namespace talvine::render::glyph::source
