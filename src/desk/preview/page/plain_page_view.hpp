#pragma once

#include "desk/preview/page/page_picture.hpp"
#include "desk/preview/page/page_view.hpp"

namespace talvine::desk {

/// Shows a page's PNG as it is, once that has been decoded in the background.
class PlainPageView : public PageView {
public:
    explicit PlainPageView(QByteArray png);

    QSizeF pageSize() const override { return size_; }
    void paintPage(QPainter& painter) const override { picture_.draw(painter); }
    Task<Outcome<QByteArray>> png() const override;

protected:
    bool isLoading() const override { return decoding_; }

private:
    Task<> decode();

    QByteArray png_;
    QSizeF size_;
    PagePicture picture_;
    bool decoding_ = true;
};

}  // namespace talvine::desk
