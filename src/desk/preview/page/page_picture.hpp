#pragma once

#include <QImage>
#include <QPainter>
#include <vector>

namespace talvine::desk {

/// An image with copies of half, a quarter, ... its size. QPainter skips pixels when it shrinks by
/// more than half, which breaks up thin strokes; drawing the nearest copy is smooth, and fast.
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

    /// Draws it one pixel to a unit.
    void draw(QPainter& painter, QPoint origin = {}) const;

private:
    std::vector<QImage> levels_;
};

}  // namespace talvine::desk
