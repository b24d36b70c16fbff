/*
 * Packs the coverage of a page's glyphs into one atlas image and writes it out as JSON with the
 * glyph boxes. The boxes are listed first, then placed on shelves, and only when the atlas is
 * known to fit the limit is it allocated and filled. Glyphs, source ranges and input images share
 * one order, so an index means the same glyph in all three.
 */
#include "core/fine_edit/fine_page.hpp"

#include <algorithm>
#include <cmath>

#include "base/base64.hpp"
#include "base/json/value.hpp"
#include "base/numeric.hpp"
#include "core/export/png.hpp"

namespace talvine::fine_edit {
namespace {

constexpr std::uint64_t kMaxAtlasPixels = 48'000'000;

/// Wide enough for every glyph, and otherwise about square.
std::uint32_t atlas_width(std::span<const FineGlyphImage> images) {
    std::uint64_t area = 0;
    // Starts at 1 so that a page without glyphs still gets an atlas of 1 × 1, together with the
    // minimum height in `pack`.
    std::uint32_t widest = 1;
    for (const FineGlyphImage& image : images) {
        area += image.coverage.pixels.size();
        widest = std::max(widest, image.coverage.width);
    }
    // Glyphs of 30 × 20 and 90 × 10 cover 1500 pixels, whose root gives 38; the wider glyph then
    // raises the width to 90.
    return std::max(floor_to<std::uint32_t>(std::sqrt(static_cast<double>(area))), widest);
}

/// Gives each glyph its place in the atlas, shelf by shelf, and returns the height used.
std::uint64_t pack(std::span<FineGlyph> glyphs, std::uint32_t width) {
    std::uint32_t x = 0;
    std::uint64_t shelf_top = 0;
    std::uint64_t height = 0;
    for (FineGlyph& glyph : glyphs) {
        // Cannot wrap: `width` is at least that of the widest glyph, so `x` never passes it. At
        // width 10, glyphs of 6 × 4, 5 × 3 and 4 × 7 land at (0, 0), (0, 4) and (5, 4), and the
        // height is 11.
        if (glyph.width > width - x) {
            x = 0;
            shelf_top = height;
        }
        glyph.atlas_x = x;
        // Saturates only for heights that the pixel limit in `render_fine_pages` rejects.
        glyph.atlas_y = saturate_cast<std::uint32_t>(shelf_top);
        x += glyph.width;
        height = std::max(height, shelf_top + glyph.height);
    }
    return std::max<std::uint64_t>(height, 1);
}

void copy_into_atlas(RgbaImage& atlas, const FineGlyph& glyph, const InkCoverage& coverage) {
    for (std::uint32_t y = 0; y < glyph.height; ++y) {
        for (std::uint32_t x = 0; x < glyph.width; ++x) {
            // Only red is written; alpha stays opaque, so `encode_png` picks RGB.
            atlas.at(glyph.atlas_x + x, glyph.atlas_y + y).r = coverage.at(x, y);
        }
    }
}

}  // namespace

Result<FinePage> render_fine_pages(const FineKeys& keys, std::span<const FineGlyphImage> images,
                                   const CancelFlag& cancel) {
    FinePage page{.key = keys.key, .rollback_key = keys.rollback_key};
    for (const FineGlyphImage& image : images) {
        page.glyphs.push_back({.id = image.id,
                               .x = image.x,
                               .y = image.y,
                               .width = image.coverage.width,
                               .height = image.coverage.height,
                               .baseline = image.baseline});
        page.source_ranges.push_back(image.source_range);
        if (image.illustration) page.illustrations[*image.illustration].push_back(image.id);
    }

    const std::uint32_t width = atlas_width(images);
    const std::uint64_t height = pack(page.glyphs, width);
    // Passing this also bounds the height to 48,000,000, so the cast below loses nothing.
    if (saturating_mul(height, width) > kMaxAtlasPixels)
        return fail("invalid_layout", "字形图集超过内存预算");

    RgbaImage atlas(width, static_cast<std::uint32_t>(height), kOpaqueBlack);
    for (std::size_t i = 0; i < images.size(); ++i) {
        TRY(check_cancelled(cancel));
        copy_into_atlas(atlas, page.glyphs[i], images[i].coverage);
    }
    page.atlas = base64_encode(TRY(exporting::encode_png(atlas)));
    return page;
}

std::string fine_page_json(const FinePage& page) {
    json::Ordered object;
    object["key"] = page.key;
    if (page.rollback_key) object["rollback_key"] = *page.rollback_key;
    object["atlas"] = page.atlas;

    json::Ordered& glyphs = object["glyphs"] = json::Ordered::array();
    for (const FineGlyph& glyph : page.glyphs) {
        // Clients read these eight numbers by position, so their order is part of the format.
        glyphs.push_back({glyph.id, glyph.x, glyph.y, glyph.width, glyph.height, glyph.atlas_x,
                          glyph.atlas_y, glyph.baseline});
    }
    json::Ordered& ranges = object["source_ranges"] = json::Ordered::array();
    // A glyph without a range gets an empty value, which keeps the entries in step with `glyphs`.
    for (const auto& range : page.source_ranges)
        ranges.push_back(range ? json::Ordered(*range) : json::Ordered());

    // Without illustrations the member is left out altogether.
    for (const auto& [id, glyph_ids] : page.illustrations)
        object["illustrations"][std::to_string(id)] = glyph_ids;
    return json::dump(object);
}

}  // namespace talvine::fine_edit
