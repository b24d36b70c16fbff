/*
 * Chooses the view that can draw the page: the plain PNG when there is no ink, live ink when there
 * is, and the fine view when the ink page also carries fine data. Later ink changes go to
 * whichever was chosen.
 */
#include "desk/preview/preview_page_image.hpp"

#include "desk/fine_edit/fine_page_view.hpp"
#include "desk/kit/layout.hpp"
#include "desk/preview/live_ink_preview.hpp"
#include "desk/preview/page/preview_image_actions.hpp"

namespace talvine::desk {

PreviewPageImage::PreviewPageImage(const QByteArray& bytes, const InkPagePtr& inkPage,
                                   const InkLook& inkLook, const FineAdjustments& adjustments,
                                   kit::Action onOpen) {
    if (!inkPage) {
        view_ = new PlainPageView(bytes);
    } else if (!inkPage->fine) {
        view_ = new LiveInkPreview(inkPage, inkLook);
    } else {
        view_ = new FinePageView(inkPage, inkLook, adjustments);
    }
    // Not a leak: it makes itself a child of the view and is deleted with it.
    new PreviewImageActions(view_, std::move(onOpen));
    kit::stack(view_).attachTo(this);
}

void PreviewPageImage::setInk(const InkLook& inkLook, const FineAdjustments& adjustments) {
    view_->setInk(inkLook, adjustments);
}

void PreviewPageImage::setPrimary(bool primary) {
    // An invalid QVariant removes the dynamic property, so a page that is no longer primary gives
    // up the id.
    view_->setProperty(kit::kAccessibleIdProperty, primary ? "preview-image" : QVariant());
}

}  // namespace talvine::desk
