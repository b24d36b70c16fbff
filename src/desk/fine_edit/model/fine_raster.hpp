#pragma once

#include <QPainter>
#include <memory>
#include <vector>

#include "desk/models/fine_edits.hpp"
#include "desk/preview/page/ink_compositing.hpp"
#include "desk/preview/page/page_picture.hpp"

namespace talvine::desk {

class FinePose;

/// A page as it was last rendered whole, and what it was rendered from.
struct FineCommitted {
    FineAdjustments adjustments;
    PagePicture image;
    InkLook look;
};

/// Draws a fine-edit page without the engine, to the same pixels. Copies are cheap and independent,
/// so one can be prepared and rendered in the background while another paints the screen.
class FineRaster {
public:
    static Outcome<FineRaster> decode(const InkPage& page);

    QSize size() const;

    /// Caches the glyphs' shaped and faded masks, redoing only those that changed. It makes what
    /// follows faster, never different.
    void prepare(const InkLook& look, const FineAdjustments& adjustments);

    /// The whole page, in straight RGBA.
    RgbaImage compose(const FineAdjustments& adjustments, const InkLook& look) const;
    FineCommitted render(const FineAdjustments& adjustments, const InkLook& look) const;

    /// Draws the committed image, and over it patches where `adjustments` differ from the committed
    /// ones, everywhere when `look` does. The painter is in page pixels and clipped to what can be
    /// seen.
    void paint(QPainter& painter, const FineAdjustments& adjustments, const InkLook& look,
               const FineCommitted& committed) const;

private:
    struct Layers;
    struct GlyphMask;
    using MaskPtr = std::shared_ptr<const GlyphMask>;

    explicit FineRaster(std::shared_ptr<const Layers> layers);

    /// The cached mask of the glyph at `index` if that fits, else a new one.
    MaskPtr maskOf(std::size_t index, const InkLook& pageLook,
                   const FineAdjustment& adjustment) const;
    std::vector<FinePose> posesUnder(const FineAdjustments& adjustments) const;
    RgbaImage composeArea(const QRect& area, const std::vector<FinePose>& poses,
                          const FineAdjustments& adjustments, const InkLook& look) const;

    std::shared_ptr<const Layers> layers_;
    /// Indexed like the page's glyphs; null until prepared.
    std::vector<MaskPtr> masks_;
};

/// The PNG of a fine-edit page with its photo's EXIF, made off the interface thread.
Task<Outcome<QByteArray>> compositeFinePage(InkPagePtr page, FineAdjustments adjustments,
                                            InkLook look);

}  // namespace talvine::desk
