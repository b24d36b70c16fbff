#pragma once

#include <QImage>

#include "desk/async/async.hpp"
#include "desk/kit/canvas.hpp"
#include "desk/kit/control.hpp"
#include "desk/workbench/paper_area/paper_area.hpp"

namespace talvine::desk {

/// The paper photo, on which the user draws the box or the lasso and sees the resulting lines.
class PaperSurface : public QWidget {
public:
    /// `changed` is told whenever the pointer has changed `selection`.
    PaperSurface(const QByteArray& photo, PaperAreaSelection& selection, kit::Action changed);

    /// Takes the picture's proportions at the largest size that `room` allows.
    void fitInto(QSizeF room);
    void showLines(const std::optional<PaperAreaLayout>& layout, int rows);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Task<> load(QByteArray photo);
    void paintLines(QPainter& painter, const QRectF& area) const;

    PaperAreaSelection& selection_;
    kit::Action changed_;
    kit::ScaledPicture photo_;
    double scale_ = 1;
    bool drawing_ = false;
    std::optional<PaperAreaLayout> layout_;
    int rows_ = 0;
};

}  // namespace talvine::desk
