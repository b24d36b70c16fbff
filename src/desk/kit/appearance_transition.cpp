/*
 * Hides a change of appearance behind a picture of the old one that fades out. `capture` takes the
 * picture just before the change and restarts the fade, whose steps drop it again once the fade
 * ends or the picture is stale.
 */
#include "desk/kit/appearance_transition.hpp"

#include <QPainter>
#include <cmath>

#include "desk/kit/control.hpp"
#include "desk/kit/fade.hpp"

namespace talvine::desk::kit {
namespace {

constexpr double kMostCapturedPixels = 4'000'000;

}  // namespace

AppearanceTransition::AppearanceTransition(QWidget* scene) : QWidget(scene) {
    setObjectName("appearance-transition");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    fade_.onStep([this](double) {
        if (fade_.isMoving() && !isStale()) return;
        frame_ = {};
        hide();
    });
    connect(&theme::Theme::instance(), &theme::Theme::appearanceAboutToChange, this,
            &AppearanceTransition::capture);
    // A stretched picture must never cover a resized window.
    onResize(scene, [this](QSize) { fade_.jumpTo(1); });
}

double AppearanceTransition::captureRatio(const QSize& scene, double deviceRatio) {
    // A scene of 2000 by 1000 at ratio 2 gets about 1.41, which is 4 million pixels. The size must
    // not be empty, which `capture` checks.
    return std::min(deviceRatio, std::sqrt(kMostCapturedPixels / scene.width() / scene.height()));
}

void AppearanceTransition::capture() {
    QWidget* scene = parentWidget();
    if (theme::Theme::instance().reduceMotion() || !scene->isVisible() || scene->size().isEmpty())
        return;
    // A picture that is still fading is part of the new one.
    frameDeviceRatio_ = devicePixelRatio();
    frame_ = snapshot(scene, captureRatio(scene->size(), frameDeviceRatio_));
    setGeometry(scene->rect());
    raise();
    show();
    fade_.replay();
}

void AppearanceTransition::paintEvent(QPaintEvent*) {
    if (isStale()) return;
    QPainter painter(this);
    painter.setOpacity(1 - fade_.value());
    // The picture may hold fewer pixels than the screen shows, so it is scaled up here.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), frame_);
}

}  // namespace talvine::desk::kit
