#pragma once

#include <QPixmap>

#include "desk/kit/motion.hpp"

namespace talvine::desk::kit {

/// Covers a change of brightness or palette with a picture of the old look that fades out.
class AppearanceTransition : public QWidget {
public:
    /// Lies over the whole of `scene`, its parent, and lets all input through.
    explicit AppearanceTransition(QWidget* scene);

    /// The pixel ratio at which a scene is captured: the device's, lowered for very large scenes.
    static double captureRatio(const QSize& scene, double deviceRatio);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void capture();
    /// Whether the pixel ratio has changed since the capture, for which Qt has no event.
    bool isStale() const { return devicePixelRatio() != frameDeviceRatio_; }

    QPixmap frame_;
    double frameDeviceRatio_ = 1;
    AnimatedValue fade_{this, motion::kTransition, 1};
};

}  // namespace talvine::desk::kit
