#pragma once

#include <QImage>
#include <QPainter>
#include <memory>
#include <vector>

namespace talvine::desk {

/// An image with copies of half, a quarter, ... its size, and one averaged down to the scale at
/// which it was last drawn. QPainter's smooth sampling skips pixels when it shrinks by much, which
/// makes a thin ruling or stroke darker in one place than in the next; an average of all that
/// each screen pixel covers keeps them even.
class PagePicture {
public:
    /// The smallest copy has 1/2^kMaxLevel of the image's side.
    static constexpr int kMaxLevel = 4;

    PagePicture() = default;
    /// `image` is premultiplied ARGB or an alpha mask. A page takes long enough for this to belong
    /// off the interface thread.
    explicit PagePicture(QImage image, int lastLevel = kMaxLevel);

    bool isNull() const { return levels_.empty(); }
    QSize size() const { return isNull() ? QSize() : levels_.front().size(); }

    /// Which copy suits the painter's scale: 0 for the image, 1 for its half, and so on.
    static int levelFor(const QPainter& painter);

    /// Draws it one pixel to a unit, at `origin`. Shrunk by much, each screen pixel averages all
    /// that it covers, on a grid of screen pixels that starts at the painter's origin wherever
    /// `origin` puts the picture: pictures of parts of one page, each drawn at its place, show the
    /// pixels they have in common alike.
    void draw(QPainter& painter, QPoint origin = {}) const;

private:
    /// Pixels of the grid of `scale` screen pixels a unit, and what they show of the image drawn at
    /// `origin`.
    struct Shrunk {
        double scale = 0;
        QPoint origin;
        QRect pixels;
        QImage image;
    };

    QRect pixelsToShrink(const QPainter& painter, QPoint origin, double scale) const;
    Shrunk shrink(int level, QPoint origin, QRect pixels, double scale) const;

    std::vector<QImage> levels_;
    /// Copies of a picture share it, as they show the same pixels. Used on one thread only.
    std::shared_ptr<Shrunk> shrunk_ = std::make_shared<Shrunk>();
};

}  // namespace talvine::desk
