#pragma once

// The geometry of a writing area chosen by hand, in the pixels of the paper photo.

#include <QRectF>
#include <optional>

#include "desk/fine_edit/model/lasso.hpp"
#include "desk/models/ordered_map.hpp"

namespace talvine::desk {

/// The margins and line spacing that put a number of rows into an area.
struct PaperAreaLayout {
    QSize page;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int lineSpacing = 0;

    /// As parameter values of the settings.
    Fields values() const;
};

/// A box has its first and last ruled line on its edges; the rows of a lasso fill its rectangle.
/// None when the rows do not fit.
std::optional<PaperAreaLayout> paperAreaLayout(const QRectF& area, QSize picture, int rows,
                                               bool lasso);

/// The box and the lasso as the pointer draws them.
class PaperAreaSelection {
public:
    /// The box starts where the settings' `values` have the writing now.
    PaperAreaSelection(QSize picture, const Fields& values);

    QSize picture() const { return picture_; }
    bool lasso() const { return lasso_; }
    void setLasso(bool lasso) { lasso_ = lasso; }
    /// None until a lasso has been traced.
    std::optional<QRectF> writingArea() const { return lasso_ ? lassoArea_ : area_; }
    const Lasso& lassoPoints() const { return lassoPoints_; }
    /// How many rows of the present spacing the area holds; empty without an area.
    QString suggestedRows() const;

    /// `position` is on a surface that shows the picture at `scale`.
    void press(QPointF position, double scale);
    void move(QPointF position, double scale);
    void release(QPointF position, double scale);
    void cancel();

private:
    QPointF point(QPointF position, double scale) const;
    QPointF anchorFor(QPointF pressed, double scale) const;

    QSize picture_;
    double spacing_;
    bool lasso_ = false;
    QRectF area_;
    QRectF dragStartArea_;
    /// The corner of the box that stays where it is during a drag.
    QPointF dragAnchor_;
    Lasso lassoPath_;
    /// The path, which is thinned, and the pointer's own position.
    Lasso lassoPoints_;
    std::optional<QRectF> lassoArea_;
};

}  // namespace talvine::desk
