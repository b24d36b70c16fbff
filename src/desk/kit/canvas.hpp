#pragma once

// Widgets that only show a picture.

#include <QImage>
#include <QPainter>

#include "desk/kit/control.hpp"
#include "desk/kit/icon.hpp"

namespace talvine::desk::kit {

/// A widget drawn by a function, antialiased. It lets the pointer through.
class Canvas : public QWidget, public Control<Canvas> {
public:
    using Paint = std::function<void(QPainter&, const QRectF& box)>;

    Canvas(QSize natural, Paint paint);

    QSize sizeHint() const override { return natural_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QSize natural_;
    Paint paint_;
};

class GraphicView : public QWidget, public Control<GraphicView> {
public:
    GraphicView(Graphic graphic, int iconSize);

    GraphicView* setGraphic(Graphic graphic) { return assign(graphic_, std::move(graphic)); }
    GraphicView* color(ThemedColor color) { return assign(color_, std::move(color)); }

    QSize sizeHint() const override { return graphic_.size(iconSize_); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Graphic graphic_;
    int iconSize_;
    ThemedColor color_;
};

/// A picture, and a copy of it at the size at which it was last shown. QPainter's own scaling
/// skips pixels when it shrinks a picture by much, which breaks up thin lines; the copy averages
/// all that each of its pixels covers.
class ScaledPicture {
public:
    ScaledPicture(QImage image = {}) : image_(std::move(image)) {}

    const QImage& image() const { return image_; }
    /// The picture at `pixels`, made again only for another size.
    const QImage& at(QSize pixels) const;

private:
    QImage image_;
    mutable QImage scaled_;
};

/// A picture, scaled smoothly to fit whole and centred.
class ImageView : public QWidget, public Control<ImageView> {
public:
    explicit ImageView(QImage image);

    ImageView* setImage(QImage image);
    ImageView* radius(int radius) { return assign(radius_, radius); }

    QSize sizeHint() const override { return image_.image().size().expandedTo({0, 0}); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ScaledPicture image_;
    int radius_ = 0;
};

Canvas* canvas(QSize natural, Canvas::Paint paint);
GraphicView* iconView(Graphic graphic, int iconSize = 24);
ImageView* imageView(QImage image = {});

Canvas* divider();
Canvas* waveDivider(int height);
/// The iris, in the theme's colours.
Canvas* atelierIris(int size);
/// The still life of the empty preview, kept in proportion in whatever box it gets.
Canvas* irisQuill(int height);

/// The largest rectangle of the proportions of `content`, centred in `box`.
QRectF fitInside(const QSizeF& content, const QRectF& box);

}  // namespace talvine::desk::kit
