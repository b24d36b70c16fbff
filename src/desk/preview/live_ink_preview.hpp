#pragma once

#include "desk/preview/page/ink_compositing.hpp"
#include "desk/preview/page/plain_page_view.hpp"

namespace talvine::desk {

/// Shows a page's paper under its ink layer. A new colour or opacity costs a repaint; a new
/// thickness or softness reshapes the layer in the background, the newest look winning.
class LiveInkPreview : public PlainPageView {
public:
    LiveInkPreview(InkPagePtr page, const InkLook& look);

    void paintPage(QPainter& painter) const override;
    Task<Outcome<QByteArray>> png() const override { return compositeInkPage(page_, look_); }
    void setInk(const InkLook& look, const FineAdjustments&) override;

protected:
    bool isLoading() const override { return PlainPageView::isLoading() || (running_ && !mask_); }

private:
    Task<> shapeInk();

    InkPagePtr page_;
    InkLook look_;
    /// As decoded, kept for the next shaping.
    std::shared_ptr<const InkMask> mask_;
    PagePicture ink_;
    bool running_ = false;
    bool runAgain_ = false;
};

}  // namespace talvine::desk
