/*
 * Draws a page's glyphs over its paper as adjustments and a look demand. decode loads the images,
 * prepare fills the mask cache, and render composes the whole page into a committed picture. paint
 * then shows that picture and recomposes only the patches where glyphs differ from it. The drawing
 * methods are const and read the cache without filling it.
 */
#include "desk/fine_edit/model/fine_raster.hpp"

#include "base/numeric.hpp"
#include "core/fine_edit/apply.hpp"
#include "desk/fine_edit/model/fine_pose.hpp"
#include "desk/fine_edit/model/patch_grid.hpp"

namespace talvine::desk {
namespace {

/// All that decides a glyph's mask. Its place and its colour do not.
struct FineGlyphShape {
    double thickness;
    double softness;
    unsigned inkStrength;
    int opacity;
    std::optional<FineOpacityRamp> ramp;

    // Decides whether a cached mask may be reused. Anything new that affects a mask must become a
    // field here, or maskOf will return stale masks.
    bool operator==(const FineGlyphShape&) const = default;
};

bool liesInside(const FineGlyph& glyph, const GrayImage& atlas) {
    // The saturating sum keeps a huge offset from overflowing into a small number that would pass.
    return saturating_add(glyph.atlasX, glyph.width) <= atlas.width &&
           saturating_add(glyph.atlasY, glyph.height) <= atlas.height;
}

InkMask coverageOf(const FineGlyph& glyph, const GrayImage& atlas) {
    const auto narrow = [](std::int64_t value) { return saturate_cast<std::uint32_t>(value); };
    return atlas.crop(narrow(glyph.atlasX), narrow(glyph.atlasY), narrow(glyph.width),
                      narrow(glyph.height));
}

/// A patch grown by `margin` page pixels, on the grid of a picture whose pixels are `step` page
/// pixels wide. Shrunk like the committed image, it then joins that without a seam.
QRect samplesAround(const QRect& patch, int step, int margin, QSize page) {
    // Rounds outwards to whole grid cells. With step 4 and margin 5, a patch from 10 to 19 becomes
    // 4 to 27, which is six cells. Both edges are inclusive, hence the -1. Cutting to the page may
    // leave the last cell partial.
    const auto before = [=](int edge) { return std::max(edge - margin, 0) / step * step; };
    const auto after = [=](int edge) { return ((edge + margin) / step + 1) * step - 1; };
    return QRect(QPoint(before(patch.left()), before(patch.top())),
                 QPoint(after(patch.right()), after(patch.bottom())))
        .intersected({QPoint(), page});
}

}  // namespace

// Constant once decoded, so copies of a raster can share it.
struct FineRaster::Layers {
    RgbaImage paper;
    InkMask atlas;
    FinePagePtr fine;
};

// The mask before fading is kept so that a change of opacity alone need not shape the strokes
// again.
struct FineRaster::GlyphMask {
    FineGlyphShape shape;
    /// Shaped, within the glyph's own box.
    InkMask base;
    /// Shaped and faded.
    InkMask pixels;
};

// Starts with an empty cache slot for each glyph, in glyph order. The size is read through
// layers_, which therefore has to be declared before masks_.
FineRaster::FineRaster(std::shared_ptr<const Layers> layers)
    : layers_(std::move(layers)), masks_(layers_->fine->glyphs.size()) {}

Outcome<FineRaster> FineRaster::decode(const InkPage& page) {
    if (!page.fine) return formatError("The page has no fine edit data");
    RgbaImage paper = TRY(decodeInkImage(page.paper));
    InkMask atlas = TRY(decodeInkMask(page.fine->atlas, &Rgba::r));
    // One glyph that reaches past the atlas fails the whole page, before any mask is cropped from
    // it.
    for (const FineGlyph& glyph : page.fine->glyphs) {
        if (!liesInside(glyph, atlas)) return formatError("Glyph outside fine edit atlas");
    }
    return FineRaster(
        std::make_shared<Layers>(Layers{std::move(paper), std::move(atlas), page.fine}));
}

QSize FineRaster::size() const {
    return {saturate_cast<int>(layers_->paper.width), saturate_cast<int>(layers_->paper.height)};
}

// Returns the cached mask when the whole shape matches. When only the fading differs, such as
// opacity going from 100 to 60, it reuses the shaped strokes and fades them again; otherwise it
// starts from the atlas. The result is not stored here: prepare does that.
FineRaster::MaskPtr FineRaster::maskOf(std::size_t index, const InkLook& pageLook,
                                       const FineAdjustment& adjustment) const {
    const FineGlyph& glyph = layers_->fine->glyphs[index];
    const Adjustment edit = toEngineAdjustment(adjustment);
    const auto look = fine_edit::adjusted_look(toEngineLook(fineInkLook(glyph, pageLook)), edit);
    const FineGlyphShape shape{look.thickness, look.softness, look.strength(), adjustment.opacity,
                               adjustment.opacityRamp};

    const MaskPtr& cached = masks_[index];
    if (cached && cached->shape == shape) return cached;
    const bool sameStrokes = cached && cached->shape.thickness == shape.thickness &&
                             cached->shape.softness == shape.softness;
    InkMask base = sameStrokes ? cached->base
                               : shapeInkAlpha(coverageOf(glyph, layers_->atlas), shape.thickness,
                                               shape.softness);
    InkMask pixels = *fine_edit::fade_coverage(base, look, edit, {});
    return std::make_shared<GlyphMask>(GlyphMask{shape, std::move(base), std::move(pixels)});
}

// Worth calling whenever the look or the adjustments change: until then, each paint builds the
// masks that differ from the cache anew.
void FineRaster::prepare(const InkLook& look, const FineAdjustments& adjustments) {
    for (std::size_t index = 0; index < masks_.size(); ++index) {
        masks_[index] = maskOf(index, look, adjustments.of(layers_->fine->glyphs[index].id));
    }
}

std::vector<FinePose> FineRaster::posesUnder(const FineAdjustments& adjustments) const {
    std::vector<FinePose> poses;
    poses.reserve(masks_.size());
    for (const FineGlyph& glyph : layers_->fine->glyphs) {
        poses.emplace_back(glyph, adjustments);
    }
    return poses;
}

// The poses must be in glyph order, since one index serves poses, glyphs and masks. Drawing in
// that same order makes overlapping glyphs come out in a patch as they do on the full page.
RgbaImage FineRaster::composeArea(const QRect& area, const std::vector<FinePose>& poses,
                                  const FineAdjustments& adjustments, const InkLook& look) const {
    RgbaImage canvas = layers_->paper.crop(area.x(), area.y(), area.width(), area.height());
    const CancelFlag never;
    for (std::size_t index = 0; index < poses.size(); ++index) {
        if (!poses[index].paintBounds().intersects(area)) continue;
        const FineGlyph& glyph = layers_->fine->glyphs[index];
        const FineAdjustment adjustment = adjustments.of(glyph.id);
        const Rgba color = toRgba(adjustment.color.value_or(fineInkLook(glyph, look).color));
        fine_edit::GlyphPose pose = poses[index].placement();
        // The canvas begins at the area's corner, so page positions are shifted: a centre at x 130
        // lands at 30 when the area starts at 100.
        pose.center = {pose.center.x - area.x(), pose.center.y - area.y()};
        std::ignore = fine_edit::draw_posed(canvas, maskOf(index, look, adjustment)->pixels, pose,
                                            color, never);
    }
    return canvas;
}

RgbaImage FineRaster::compose(const FineAdjustments& adjustments, const InkLook& look) const {
    return composeArea({QPoint(), size()}, posesUnder(adjustments), adjustments, look);
}

FineCommitted FineRaster::render(const FineAdjustments& adjustments, const InkLook& look) const {
    // The adjustments and look are stored with the picture, because paint compares against them to
    // find what has changed.
    return {adjustments, PagePicture(toScreenImage(compose(adjustments, look))), look};
}

void FineRaster::paint(QPainter& painter, const FineAdjustments& adjustments, const InkLook& look,
                       const FineCommitted& committed) const {
    FinePatchGrid grid(size(), painter.clipBoundingRect());
    const bool sameLook = look == committed.look;
    for (const FineGlyph& glyph : layers_->fine->glyphs) {
        const FineAdjustment now = adjustments.of(glyph.id);
        const FineAdjustment before = committed.adjustments.of(glyph.id);
        // A new look marks every glyph, even those whose adjustments are the same.
        if (sameLook && now == before) continue;
        // Both places need redrawing: the new one to show the glyph, the old one to bring back the
        // paper and whatever else lies there.
        grid.mark(FinePose(glyph, now).paintBounds());
        grid.mark(FinePose(glyph, before).paintBounds());
    }
    const std::vector<QRect> patches = grid.plan();
    const double scale = painter.deviceTransform().m11();
    // The margin below divides by the scale, so zero, negative and NaN scales end here with the
    // committed picture.
    if (patches.empty() || !(scale > 0)) return committed.image.draw(painter);

    // Regions are in whole screen pixels, so that every pixel is drawn once, even on clear paper.
    const QTransform toScreen = painter.worldTransform();
    // The region is in screen pixels, so the clip is set with the world transform cleared; the
    // transform is then put back for the picture.
    const auto drawWithin = [&](const QRegion& region, const PagePicture& picture, QPoint origin) {
        painter.save();
        painter.setWorldTransform({});
        painter.setClipRegion(region, Qt::IntersectClip);
        painter.setWorldTransform(toScreen);
        picture.draw(painter, origin);
        painter.restore();
    };
    QRegion unpainted = toScreen.mapRect(painter.clipBoundingRect()).toAlignedRect();
    const int level = PagePicture::levelFor(painter);
    // A screen pixel shows what its smoothing reaches of the page around it, averaged or not: the
    // patch covers the screen pixels that see what changed, and has the pixels they see in turn.
    const int reach = ceil_to<int>(2 + scale);
    // At scale 0.5 and level 1, the reach is 3 screen pixels and the margin is 5 / 0.5 + 2 * 2 =
    // 14 page pixels.
    const int margin = ceil_to<int>((reach + 2) / scale) + 2 * (1 << level);
    const std::vector<FinePose> poses = posesUnder(adjustments);
    for (const QRect& patch : patches) {
        const QRect samples = samplesAround(patch, 1 << level, margin, size());
        const QImage pixels = toScreenImage(composeArea(samples, poses, adjustments, look));
        const QRect onScreen =
            toScreen.mapRect(QRectF(patch)).toAlignedRect().adjusted(-reach, -reach, reach, reach);
        // Neighbouring patches overlap once grown by the reach. Taking each drawn region out of
        // `unpainted` leaves the overlap to the first patch, and the committed picture fills only
        // what remains.
        drawWithin(unpainted & onScreen, PagePicture(pixels, level), samples.topLeft());
        unpainted -= onScreen;
    }
    drawWithin(unpainted, committed.image, {});
}

Task<Outcome<QByteArray>> compositeFinePage(InkPagePtr page, FineAdjustments adjustments,
                                            InkLook look) {
    // Captures copies, as the work may outlast this call. It decodes a raster of its own, and a
    // failure to decode is returned as the task's outcome.
    return inBackground([=]() -> Outcome<QByteArray> {
        const FineRaster raster = TRY(FineRaster::decode(*page));
        return encodePagePng(raster.compose(adjustments, look), *page);
    });
}

}  // namespace talvine::desk
