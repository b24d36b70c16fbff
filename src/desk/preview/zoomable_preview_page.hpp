#pragma once

#include "desk/kit/button.hpp"
#include "desk/kit/label.hpp"
#include "desk/preview/page/camera.hpp"
#include "desk/preview/preview_pages.hpp"

namespace talvine::desk {

class PageView;
class PanZoom;
class PreviewPageImage;

/// One page of the viewer, which can be zoomed and panned. As a reader it also moves freely, zooms
/// on a double click and has a bar of zoom controls.
class ZoomablePreviewPage : public QWidget {
public:
    ZoomablePreviewPage(const PreviewPages& pages, int index, bool reader, kit::Action onOpen);

    PreviewPageImage* image() const { return image_; }
    PageView* view() const;
    bool isZoomed() const { return zoomed_; }
    bool isPinching() const;
    void onZoomChange(kit::Action changed) { zoomChanged_ = std::move(changed); }

    /// The visible page takes the reading zoom, if that is on, unless it has followed another's
    /// camera. A page keeps its camera when it stops being the visible one.
    void setRole(bool current, bool readingZoom);
    /// Shows the page as another is shown, so that turning pages keeps the zoom. Viewports of one
    /// viewer have one size, so the camera needs no confining.
    void followCamera(const Camera& camera);
    /// Fits the page at once, and keeps the reading zoom from coming back.
    void resetZoom();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* readerControls();
    void cameraChanged();
    void applyReadingZoom();
    void zoomTo(double zoom, QPointF anchor);
    void animateTo(const Camera& target);
    void stopAnimation();

    bool reader_;
    PreviewPageImage* image_;
    PanZoom* panZoom_;
    std::optional<QSizeF> pngSize_;
    double writingTop_ = 0;

    bool current_ = false;
    bool readingZoom_ = false;
    bool readingZoomSettled_ = false;
    bool zoomed_ = false;
    kit::Action zoomChanged_;

    /// From where and to where the camera is gliding.
    std::optional<std::pair<Camera, Camera>> glide_;
    kit::AnimatedValue glideProgress_{this, {kPageMotion.milliseconds, kit::Curve::Linear}};

    kit::Button* zoomOut_ = nullptr;
    kit::Label* ratio_ = nullptr;
    kit::Button* zoomIn_ = nullptr;
};

}  // namespace talvine::desk
