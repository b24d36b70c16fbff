/*
 * Opens fonts with FreeType and turns glyphs into metrics and grey bitmaps at a given size.
 * metrics scales a glyph's outline inside the face, and rasterize draws the outline that this call
 * leaves behind, so the two share state through the face. The pool keeps idle readers for reuse
 * and opens another when none is free.
 */
#include "core/fonts/outline_reader.hpp"

#include <span>

#include <fmt/format.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H

#include "base/numeric.hpp"
#include "core/fonts/raster_budget.hpp"

namespace talvine::fonts {
namespace {

/// FreeType's rasteriser takes coordinates in 64ths of a pixel.
constexpr FT_Pos kSubpixels = 64;
constexpr FT_ULong kLastCodePoint = 0x10FFFF;

FT_Pos to_subpixels(FT_Pos font_units, double scale) {
    return round_to<std::int32_t>(static_cast<double>(font_units) * scale * kSubpixels);
}

}  // namespace

Result<std::unique_ptr<OutlineReader>> OutlineReader::open(ByteSpan bytes) {
    // The reader owns the handles from the start, so its destructor cleans up after each failure
    // below.
    std::unique_ptr<OutlineReader> reader(new OutlineReader);
    FT_Error error = FT_Init_FreeType(&reader->library_);
    if (!error) {
        error = FT_New_Memory_Face(reader->library_, bytes.data(),
                                   static_cast<FT_Long>(bytes.size()), 0, &reader->face_);
    }
    if (error) {
        return fail("invalid_font",
                    fmt::format("the font cannot be loaded (FreeType error {:#04x})", error));
    }
    if (!FT_IS_SCALABLE(reader->face_)) return fail("invalid_font", "the font has no outlines");
    return reader;
}

OutlineReader::~OutlineReader() {
    // Closes the face too.
    FT_Done_FreeType(library_);
}

std::vector<CharacterMapping> OutlineReader::character_map() {
    std::vector<CharacterMapping> mappings;
    if (FT_Select_Charmap(face_, FT_ENCODING_UNICODE)) return mappings;
    FT_UInt glyph = 0;
    // FreeType sets the glyph to 0 when no characters are left.
    for (FT_ULong code = FT_Get_First_Char(face_, &glyph); glyph != 0 && code <= kLastCodePoint;
         code = FT_Get_Next_Char(face_, code, &glyph)) {
        mappings.push_back({static_cast<char32_t>(code), glyph});
    }
    return mappings;
}

// Leaves the scaled outline in the face's glyph slot. It is scaled here and not by FreeType,
// which rounds the size of many fonts to whole pixels.
GlyphMetrics OutlineReader::metrics(GlyphIndex glyph, float size) {
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE)) return {};
    // With 1000 units per em and size 50 the scale is 0.05, so x = 333 becomes 333 * 0.05 * 64 =
    // 1065.6, rounded to 1066 subpixels.
    const double scale = static_cast<double>(size) / face_->units_per_EM;
    const auto advance =
        static_cast<float>(static_cast<double>(face_->glyph->metrics.horiAdvance) * scale);

    FT_Outline& outline = face_->glyph->outline;
    if (outline.n_points <= 0) return {.advance = advance};
    for (FT_Vector& point : std::span(outline.points, outline.n_points)) {
        point = {to_subpixels(point.x, scale), to_subpixels(point.y, scale)};
    }
    FT_BBox box{};
    FT_Outline_Get_BBox(&outline, &box);
    const auto pixels = [](FT_Pos subpixels) {
        return static_cast<double>(subpixels) / kSubpixels;
    };
    // Rounding outward keeps the whole outline inside the box: 1066 to 1700 subpixels are 16.66 to
    // 26.56 pixels, which gives xmin 16 and width 27 - 16 = 11.
    const int xmin = floor_to<int>(pixels(box.xMin));
    const int ymin = floor_to<int>(pixels(box.yMin));
    return {.xmin = xmin,
            .ymin = ymin,
            .width = ceil_to<int>(pixels(box.xMax)) - xmin,
            .height = ceil_to<int>(pixels(box.yMax)) - ymin,
            .advance = advance};
}

std::optional<RasterGlyph> OutlineReader::rasterize(GlyphIndex glyph, float size) {
    const GlyphMetrics box = metrics(glyph, size);
    // Checked before the bitmap is allocated. No value means too large; a glyph without an outline
    // passes with a box of 0 by 0.
    if (!fits_raster_budget(box.width, box.height)) return std::nullopt;
    RasterGlyph raster{box, GrayImage(box.width, box.height)};
    if (raster.coverage.empty()) return raster;

    FT_Outline& outline = face_->glyph->outline;
    // Moves the lower left corner of the box to the origin, where the bitmap begins. The shift is
    // in whole pixels, so edges keep their antialiasing: xmin = -3 moves the outline right by 192
    // subpixels.
    FT_Outline_Translate(&outline, -box.xmin * kSubpixels, -box.ymin * kSubpixels);
    // The positive pitch makes the first row in memory the top one.
    const FT_Bitmap target{.rows = raster.coverage.height,
                           .width = raster.coverage.width,
                           .pitch = box.width,
                           .buffer = raster.coverage.pixels.data(),
                           .num_grays = 256,
                           .pixel_mode = FT_PIXEL_MODE_GRAY};
    // A broken outline leaves the bitmap blank, which counts as a missing glyph.
    FT_Outline_Get_Bitmap(library_, &outline, &target);
    return raster;
}

Result<OutlineReaderPool::Lease> OutlineReaderPool::borrow() {
    std::unique_ptr<OutlineReader> reader;
    {
        const std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            reader = std::move(idle_.back());
            idle_.pop_back();
        }
    }
    // Opened outside the lock, so that loading a font does not hold up other borrowers.
    if (!reader) reader = TRY(OutlineReader::open(bytes_));
    // The lease puts the reader back into the pool instead of deleting it, so it must end before
    // the pool does.
    return Lease(reader.release(), GiveBack{this});
}

void OutlineReaderPool::GiveBack::operator()(OutlineReader* reader) const {
    const std::lock_guard lock(pool->mutex_);
    pool->idle_.emplace_back(reader);
}

}  // namespace talvine::fonts
