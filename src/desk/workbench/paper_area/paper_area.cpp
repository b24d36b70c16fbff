/*
 * Turns pointer positions on a scaled paper photo into a writing area, and that area with a row
 * count into margins and line spacing. PaperAreaSelection keeps a box and a lasso side by side,
 * and its mode decides which one the pointer changes and writingArea() returns. A drag runs
 * through press(), any number of move() calls and then release() or cancel(). Positions are
 * converted to picture pixels on entry, so the stored shapes do not depend on the scale.
 * paperAreaLayout() then checks the result and rounds it to whole pixels.
 */
#include "desk/workbench/paper_area/paper_area.hpp"

#include <QLineF>

#include "base/numeric.hpp"
#include "desk/models/number_text.hpp"

namespace talvine::desk {
namespace {

constexpr int kFewestRows = 2;
constexpr int kMostRows = 500;
/// The least line spacing, and the least width of an area.
constexpr int kLeastLength = 8;
constexpr double kUsualSpacing = 60;
/// The share of a line that descenders need below the last rule.
constexpr double kDescenderShare = 0.25;

// In screen pixels.
constexpr double kCornerReach = 19;
constexpr double kLassoStep = 4;

double valueOf(const Fields& values, const char* key, double fallback = 0) {
    return readNumber(values.value(key)).value_or(fallback);
}

/// The settings may be meant for another paper, so the box is kept well inside this one.
QRectF initialArea(QSizeF picture, const Fields& values, double spacing) {
    const double width = picture.width();
    const double height = picture.height();
    // Undoes the bottom margin of paperAreaLayout(): with height 1000, margin 585 and spacing 60,
    // the last line is at 1000 - 585 - 15 = 400.
    const double lastLine =
        height - valueOf(values, "bottom_margin") - std::ceil(spacing * kDescenderShare);
    // The top margin ends one spacing above the first line, hence the added spacing. The limits
    // keep the box at least 0.4 of the width wide and 0.1 of the height tall, whatever the
    // settings say.
    return {QPointF(clamp_to(valueOf(values, "left_margin"), 0, 0.3 * width),
                    clamp_to(valueOf(values, "top_margin") + spacing, 0, 0.55 * height)),
            QPointF(clamp_to(width - valueOf(values, "right_margin"), 0.7 * width, width),
                    clamp_to(lastLine, 0.65 * height, height - 1))};
}

}  // namespace

Fields PaperAreaLayout::values() const {
    return {
        {"left_margin", QString::number(left)},         {"right_margin", QString::number(right)},
        {"top_margin", QString::number(top)},           {"bottom_margin", QString::number(bottom)},
        {"line_spacing", QString::number(lineSpacing)}, {"width", QString::number(page.width())},
        {"height", QString::number(page.height())}};
}

std::optional<PaperAreaLayout> paperAreaLayout(const QRectF& area, QSize picture, int rows,
                                               bool lasso) {
    // This also keeps the division by `rows - 1` below from dividing by zero.
    if (rows < kFewestRows || rows > kMostRows) return std::nullopt;
    // A lasso's edges are rounded inwards so that the rows stay inside it; a box goes to the
    // nearest pixel.
    const int left = lasso ? ceil_to<int>(area.left()) : round_to<int>(area.left());
    const int right = lasso ? floor_to<int>(area.right()) : round_to<int>(area.right());
    // For an area from 100 to 400 and 6 rows, a box has 5 gaps of 300 / 5 = 60. A lasso must hold
    // 6 whole rows and the descenders, so its spacing is 300 / 6.25 = 48.
    const int spacing = lasso ? floor_to<int>((std::floor(area.bottom()) - std::ceil(area.top())) /
                                              (rows + kDescenderShare))
                              : round_to<int>(area.height() / (rows - 1));
    // The first line lies one spacing below `top`. The box of the example gets 100 - 60 = 40, so
    // its sixth line falls on 40 + 6 * 60 = 400, its lower edge.
    const int top = lasso ? ceil_to<int>(area.top()) : round_to<int>(area.top()) - spacing;
    const int roomBelow = picture.height() - (top + rows * spacing);
    if (spacing < kLeastLength || top < 0 || roomBelow <= 0 || right - left < kLeastLength) {
        return std::nullopt;
    }
    return PaperAreaLayout{
        .page = picture,
        .left = left,
        .right = picture.width() - right,
        .top = top,
        .bottom = std::max(0, roomBelow - ceil_to<int>(spacing * kDescenderShare)),
        .lineSpacing = spacing};
}

PaperAreaSelection::PaperAreaSelection(QSize picture, const Fields& values) : picture_(picture) {
    // A missing or unreadable spacing counts as 60 and a small one is raised to 8. The cap of 0.16
    // of the height comes last and wins: a picture 300 high allows no more than 48.
    const double wanted =
        std::max<double>(kLeastLength, valueOf(values, "line_spacing", kUsualSpacing));
    spacing_ = std::max(1.0, std::min(std::floor(0.16 * picture.height()), wanted));
    area_ = initialArea(picture, values, spacing_);
}

QString PaperAreaSelection::suggestedRows() const {
    const std::optional<QRectF> area = writingArea();
    if (!area) return {};
    // A box has a line on both edges, so 5 gaps make 6 rows; in a lasso the same height makes 5.
    const int gaps = round_to<int>(area->height() / spacing_);
    return QString::number(std::max(kFewestRows, lasso_ ? gaps : gaps + 1));
}

QPointF PaperAreaSelection::point(QPointF position, double scale) const {
    // The lower limit stops one pixel short of the height because a layout needs room below its
    // last line.
    return {clamp_to(position.x() / scale, 0, picture_.width()),
            clamp_to(position.y() / scale, 0, picture_.height() - 1)};
}

// A press on a corner takes hold of that corner; a press anywhere else starts a new box.
QPointF PaperAreaSelection::anchorFor(QPointF pressed, double scale) const {
    const std::pair<QPointF, QPointF> cornersAndOpposites[] = {
        {area_.topLeft(), area_.bottomRight()},
        {area_.topRight(), area_.bottomLeft()},
        {area_.bottomLeft(), area_.topRight()},
        {area_.bottomRight(), area_.topLeft()}};
    // The distance is compared in screen pixels, so corners are equally easy to grab at any scale:
    // at 0.5 the reach covers 38 picture pixels. In a tiny box the first corner within reach wins.
    for (const auto& [corner, opposite] : cornersAndOpposites) {
        if (QLineF(corner, pressed).length() * scale <= kCornerReach) return opposite;
    }
    return pressed;
}

void PaperAreaSelection::press(QPointF position, double scale) {
    const QPointF pressed = point(position, scale);
    if (lasso_) {
        // The old area goes at once, so there is no writing area until release() has found a new
        // one.
        lassoPoints_ = lassoPath_ = Lasso{pressed};
        lassoArea_.reset();
    } else {
        dragStartArea_ = area_;
        dragAnchor_ = anchorFor(pressed, scale);
    }
}

void PaperAreaSelection::move(QPointF position, double scale) {
    const QPointF reached = point(position, scale);
    if (lasso_) {
        // The step is divided by the scale to stay 4 screen pixels long, which is 8 picture pixels
        // at 0.5.
        appendLassoPoint(lassoPath_, reached, kLassoStep / scale);
        lassoPoints_ = Lasso(lassoPath_) << reached;
    } else {
        // Normalizing allows the pointer to cross the anchor without giving the box a negative
        // size.
        area_ = QRectF(dragAnchor_, reached).normalized();
    }
}

void PaperAreaSelection::release(QPointF position, double scale) {
    if (!lasso_) return;
    lassoPoints_ = Lasso(lassoPath_) << point(position, scale);
    lassoArea_ = enclosedRectangle(lassoPoints_);
}

void PaperAreaSelection::cancel() {
    if (lasso_) {
        lassoPoints_ = lassoPath_ = Lasso();
        lassoArea_.reset();
    } else {
        // The box returns to what it was at the press, while a cancelled lasso leaves nothing
        // behind.
        area_ = dragStartArea_;
    }
}

}  // namespace talvine::desk
