#pragma once

#include <QPointer>
#include <QSlider>

#include "desk/kit/control.hpp"

namespace talvine::desk::kit {

class Bubble;

/// A slider over real numbers that shows its value in a bubble while it is moved.
class Slider : public QSlider, public Control<Slider> {
public:
    Slider(double minimum, double maximum, int divisions);
    ~Slider() override;

    /// With no divisions the slider is continuous.
    Slider* setScale(double minimum, double maximum, int divisions = 0);
    double number() const { return number_; }
    Slider* setNumber(double number);
    /// The text of the bubble, also given to screen readers. Without it there is no bubble.
    Slider* valueText(std::function<QString(double)> format);
    Slider* onChange(std::function<void(double)> changed);
    /// Told when a drag starts and when it ends, even by the slider's deletion.
    Slider* onDrag(std::function<void(bool dragging)> dragged);
    /// Leaves the track to whatever lies behind the slider, and gives the thumb this colour.
    Slider* bareThumb(const QColor& color) { return assign(bareThumb_, color); }

    /// The distance from either side to the end of the track.
    static constexpr int kTrackInset = 24;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double fraction() const;
    QPointF pointAt(double fraction) const;
    void takeStep(int step);
    void dragTo(double x);
    void updateBubble();
    void paintTrack(QPainter& painter) const;

    double lowest_ = 0;
    double highest_ = 1;
    int divisions_ = 0;
    double number_ = 0;
    QColor bareThumb_;
    std::function<QString(double)> format_;
    std::function<void(double)> changed_;
    std::function<void(bool)> dragged_;
    QPointer<Bubble> bubble_;
};

Slider* slider(double minimum, double maximum, int divisions = 0);

}  // namespace talvine::desk::kit
