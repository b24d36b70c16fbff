/*
 * Reads the page size from the PNG at construction, so the view has its proportions while the
 * picture is still being decoded in the background.
 */
#include "desk/preview/page/plain_page_view.hpp"

#include <QPointer>

#include "desk/preview/page/ink_compositing.hpp"

namespace talvine::desk {

// `png_` is declared before `size_`, so it is already filled when the size is read from it. Bytes
// without a readable size give 0 by 0.
PlainPageView::PlainPageView(QByteArray png)
    : png_(std::move(png)), size_(previewPngSize(png_).value_or(QSizeF(0, 0))) {
    kit::setAccessibleName(this, {"Preview", "预览"});
    decode();
}

Task<Outcome<QByteArray>> PlainPageView::png() const {
    co_return QByteArray(png_);
}

Task<> PlainPageView::decode() {
    const QPointer<PlainPageView> alive = this;
    auto work = [png = png_]() -> Outcome<PagePicture> {
        return PagePicture(toScreenImage(TRY(decodeInkImage(png))));
    };
    Outcome<PagePicture> picture = co_await inBackground(std::move(work));
    // The work holds its own copy of the bytes, so the view may be deleted while it runs. No
    // member may be touched before this check.
    if (!alive) co_return;
    decoding_ = false;
    update();
    if (!picture) {
        qWarning().noquote() << "Unable to show page:" << picture.error().message;
        co_return;
    }
    picture_ = *std::move(picture);
    size_ = picture_.size();
}

}  // namespace talvine::desk
