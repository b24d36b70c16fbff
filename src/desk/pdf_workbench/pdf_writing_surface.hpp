#pragma once

#include "desk/pdf_workbench/pdf_writing.hpp"
#include "desk/preview/page/plain_page_view.hpp"

namespace talvine::desk {

/// One PDF page with its writing, on which boxes are tapped and new ones dragged out.
class PdfWritingSurface : public PlainPageView {
public:
    struct Options {
        PdfHandwritingFont font;
        QColor color;
        /// Given a new rectangle, in page pixels. Without it none can be dragged.
        std::function<void(QRectF)> onRectangle;
        std::function<void(std::size_t index)> onTapBox;
    };

    PdfWritingSurface(const PdfSourcePage& page, Options options);

    void setBoxes(PdfWritingBoxes boxes);

    QSizeF pageSize() const override { return size_; }
    void paintPage(QPainter& painter) const override;

protected:
    void paintOverlay(QPainter& painter) const override;
    void resizeEvent(QResizeEvent*) override;
    void hideEvent(QHideEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    /// The nearest point of the page, in its pixels.
    QPointF onPage(QPointF position) const;
    void tap(QPointF point) const;
    const QImage& writing() const;

    QSizeF size_;
    Options options_;
    PdfWritingBoxes boxes_;
    /// The boxes as drawn over the whole widget; null when that must be done again.
    mutable QImage writing_;
    /// Where the pointer went down, in the widget.
    std::optional<QPointF> press_;
    /// There once the press has become a drag.
    std::optional<QRectF> dragRect_;
};

}  // namespace talvine::desk
